/*
 * Turns the settings into INI text and back, with the one table KEYS driving both directions. Each
 * entry ties a section and a key to a form, which knows the field and how its value is read and
 * written. Reading starts from the defaults and lets each line change its field; writing goes
 * through the table in order. A new setting therefore needs only its field and an entry here, and
 * a new form only if none of these fits.
 */
#include "dos_scanner/settings/ini_file.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "base/format.h"
#include "base/ini.h"
#include "base/text.h"
#include "platform/dos/files.h"

namespace kavalon::tarnby {
namespace {

using Settings = DosScannerSettings;
using Values = std::vector<std::string>;

// Only the first character counts, and it must be upper case, which ReadSetting sees to. Anything
// else, an empty value included, is false.
bool ParseIniBool(std::string_view text) { return text.find_first_of("TY1") == 0; }

// "SCANWITHPAUSE" becomes "Scanwithpause". The name must not be empty, because substr(1) would
// then throw.
std::string CapitaliseName(std::string_view name) {
  return ToUpper(name.substr(0, 1)) + ToLower(name.substr(1));
}

std::string TruncateString(std::string_view text, size_t length) {
  return std::string(text.substr(0, length));
}

// Each form of value can take one line's value into the settings, and give the values of its lines.

struct Flag {
  // A pointer to the member, so that one form serves every bool of the settings.
  bool Settings::*field;
  void Read(Settings& settings, std::string_view value) const { settings.*field = ParseIniBool(value); }
  Values Write(const Settings& settings) const { return {settings.*field ? "Yes" : "No"}; }
};

struct Number {
  int Settings::*field;
  void Read(Settings& settings, std::string_view value) const { settings.*field = LeadingNumber(value); }
  Values Write(const Settings& settings) const { return {std::to_string(settings.*field)}; }
};

struct Interval : Number {
  void Read(Settings& settings, std::string_view value) const {
    Number::Read(settings, value);
    // Keeps the interval of the first such line, -1 meaning none yet, for WriteIniFile to compare
    // with. If the file says 7 and the user sets 14, the two differ and the schedule starts again
    // from today. Without the key it stays -1, and the first save restarts the schedule too.
    if (settings.scanIntervalAsRead == -1) settings.scanIntervalAsRead = settings.*field;
  }
};

// An unknown word leaves the field as it was. "Modified" is written in mixed case and still reads
// back, since values are put in upper case first.
struct Mode {
  ScanType Settings::*field;
  void Read(Settings& settings, std::string_view value) const {
    if (value == "ALL") settings.*field = SCAN_TYPE_ALL;
    if (value == "MODIFIED") settings.*field = SCAN_TYPE_MODIFIED;
  }
  Values Write(const Settings& settings) const {
    return {settings.*field == SCAN_TYPE_MODIFIED ? "Modified" : "All"};
  }
};

struct List {
  Values Settings::*field;
  size_t capacity;
  size_t length = std::string_view::npos;  // a path is never cut: what is left would name other files

  void Read(Settings& settings, std::string_view value) const {
    Values& list = settings.*field;
    // Each line adds one entry. Empty values, and lines beyond the capacity, are dropped, so the
    // earliest entries are the ones that stay.
    if (!value.empty() && list.size() < capacity) list.push_back(TruncateString(value, length));
  }
  Values Write(const Settings& settings) const { return settings.*field; }
};

struct ReportName {
  // Goes through the setter so that a name from the file meets its checks; a refused one leaves
  // the default or an earlier line's name.
  static void Read(Settings& settings, std::string_view value) { SetReportFileName(settings, value); }
  static Values Write(const Settings& settings) { return {settings.reportFileName}; }
};

// One key for two fields, and it names what is switched off: with the DOS scan off and the Windows
// scan on, the value is "DOS". Reading can only clear the fields, so it counts on both being true
// by default; "NONE" simply changes nothing.
struct DisabledMemoryScans {
  static void Read(Settings& settings, std::string_view value) {
    const bool both = value.starts_with("BOTH");
    if (both || value.starts_with("DOS")) settings.scanMemoryUnderDos = false;
    if (both || value.starts_with("WIN")) settings.scanMemoryUnderWindows = false;
  }
  static Values Write(const Settings& settings) {
    if (settings.scanMemoryUnderDos) return {settings.scanMemoryUnderWindows ? "NONE" : "WIN"};
    return {settings.scanMemoryUnderWindows ? "DOS" : "BOTH"};
  }
};

struct Key {
  std::string_view section;
  std::string_view name;
  // The forms share no base class. std::visit calls Read or Write on whichever is held, so every
  // form must offer both with these parameters.
  std::variant<Flag, Number, Interval, Mode, List, ReportName, DisabledMemoryScans> form;
};

// In the order in which they are written.
constexpr Key KEYS[] = {
    {"VACCINATION", "VACCINATE", Flag{&Settings::cureViruses}},
    {"VACCINATION", "SCANWITHPAUSE", Flag{&Settings::promptBeforeAction}},
    {"VACCINATION", "NORMALSCANTYPE", Mode{&Settings::normalScanType}},
    {"VACCINATION", "SUSPICIOUSMACROCHECK", Flag{&Settings::suspiciousMacroCheck}},
    {"VACCINATION", "DISPLAYSUSPICIOUSMACROS", Flag{&Settings::displaySuspiciousMacros}},
    {"VACCINATION", "SUSPICIOUSMACROCURE", Flag{&Settings::suspiciousMacroCure}},
    {"EXTENTIONS", "INCLUDEFILESPEC",
     List{&Settings::includeFileSpecs, MAX_INCLUDED_SPECS, FILE_SPEC_LENGTH}},
    {"EXCEPTIONS", "EXCLUDEFILEPATH", List{&Settings::excludeFilePaths, MAX_EXCLUDED_PATHS}},
    {"SCHEDULESCANMODE", "SCANPATH", List{&Settings::scheduledScanPaths, MAX_SCHEDULED_PATHS}},
    {"SCHEDULESCANMODE", "SCHEDULESCANTYPE", Mode{&Settings::scheduledScanType}},
    {"SCHEDULESCANMODE", "SCANINTERVAL", Interval{{&Settings::scanInterval}}},
    {"SCHEDULESCANMODE", "SCANDAY", Number{&Settings::scanDay}},
    {"REPORT", "GENERATEREPORT", Flag{&Settings::generateReport}},
    {"REPORT", "REPORTFILENAME", ReportName{}},
    {"REPORT", "MAINTAINHISTORY", Flag{&Settings::maintainHistory}},
    {"REPORT", "REPORTFILESIZEINKB", Number{&Settings::reportFileSizeInKb}},
    {"MEMORYSCAN", "DISABLE", DisabledMemoryScans{}},
};

bool IsKnownSection(std::string_view section) {
  return std::any_of(std::begin(KEYS), std::end(KEYS),
                     [&](const Key& key) { return key.section == section; });
}

void ReadSetting(Settings& settings, const IniLine& line) {
  // The table and the forms compare in upper case and without blanks, so the value is brought to
  // that shape once, here. A key that is not in the table is passed over.
  const std::string value = ToUpper(WithoutWhiteSpace(line.value));
  for (const Key& key : KEYS) {
    if (key.section != line.section || key.name != line.key) continue;
    std::visit([&](const auto& form) { form.Read(settings, value); }, key.form);
  }
}

}  // namespace

Settings SettingsFromText(std::string_view text) {
  Settings settings;
  // The default path would otherwise stay beside those that the text names, or come back after the
  // user had removed them all. The other lists start empty anyway.
  settings.scheduledScanPaths.clear();
  for (const IniLine& line : ParseIni(text, IniComments::ANYWHERE)) {
    // Comes before the test of the section, so that a malformed line does not end the reading.
    if (line.kind == IniLine::Kind::MALFORMED) continue;
    if (!IsKnownSection(line.section)) break;
    ReadSetting(settings, line);
  }
  return settings;
}

std::string SettingsToText(const Settings& settings) {
  std::string text;
  std::string_view section;
  for (const Key& key : KEYS) {
    // A heading is written whenever the section changes, so the keys of one section must stand
    // together in KEYS. A section whose lists are all empty still gets its heading.
    if (key.section != section) {
      text += Format("%s[%s]\r\n", text.empty() ? "" : "\r\n", CapitaliseName(key.section).c_str());
      section = key.section;
    }
    const Values values = std::visit([&](const auto& form) { return form.Write(settings); }, key.form);
    for (const std::string& value : values) {
      text += Format("   %s = ", CapitaliseName(key.name).c_str()) + value + "\r\n";
    }
  }
  return text;
}

Settings ReadIniFile(Dos& dos, std::string_view path) {
  const std::optional<std::string> text = ReadWholeFile(dos, path);
  // Not the same as an empty text: without a file the scheduled paths keep their default, while an
  // empty file leaves none.
  return text ? SettingsFromText(*text) : Settings{};
}

bool WriteIniFile(Dos& dos, std::string_view path, Settings& settings, const DosDate& today) {
  // Must come before SettingsToText, which writes scanDay. The caller's settings change as well,
  // and keep the new day even if the writing fails.
  if (settings.scanInterval != settings.scanIntervalAsRead) settings.scanDay = DateToDayNumber(today);
  // Clears a read-only attribute that would stand in the way of the replacement. Its result is not
  // looked at, since there may be no file yet; the replacement's own result counts.
  dos.SetAttributes(path, ATTRIBUTE_NORMAL);
  return ReplaceWholeFile(dos, path, SettingsToText(settings));
}

}  // namespace kavalon::tarnby
