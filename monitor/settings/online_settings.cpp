/*
 * Keeps one set of settings behind a mutex, filled from defaults, then changed by the lines of the
 * INI file or by a whole block. Readers get a copy, so a scan can go on with its settings while
 * they change. The private methods take no lock: their callers hold it already, and the mutex
 * cannot be locked twice by one thread.
 */
#include "monitor/settings/online_settings.h"

#include "base/text.h"
#include "platform/dos/files.h"
#include "platform/vmm/profile_strings.h"

namespace kavalon::ostrel {
namespace {

constexpr int32_t LARGEST_LOG_SIZE_IN_KB = 999;

// Any other value leaves the setting.
void ReadYesOrNo(std::string_view value, bool& setting) {
  if (value == "YES" || value == "NO") setting = value == "YES";
}

// Makes a value comparable with the capital words tested here, so that "cure" counts as "CURE".
std::string WordOf(const IniLine& line) { return ToUpper(WithoutWhiteSpace(line.value)); }

}  // namespace

std::string FindInstallDirectory(Dos& dos) {
  for (const std::string& value : GetProfileValues(dos, "386Enh", "Device")) {
    const std::string device = ToUpper(value);
    // The first device line with the name decides: "c:\ostrel\ostrel.vxd" gives "C:\OSTREL\".
    const size_t name = device.find("OSTREL.VXD");
    if (name != std::string::npos) return device.substr(0, name);
  }
  return "";
}

SettingsStore::SettingsStore(std::unique_ptr<Dos> dos, std::string installDirectory)
    : installDirectory_(std::move(installDirectory)), dos_(std::move(dos)) {
  // Needs no lock, as no other thread can have the store yet.
  InitMonitorPaths();
}

void SettingsStore::InitMonitorPaths() {
  // Joined without a separator, so the directory has to end with its backslash.
  settings_.logFileName = installDirectory_ + "Ostrel.LOG";
  settings_.backupFileName = installDirectory_ + "Ostrel.BAK";
}

OnlineSettings SettingsStore::Current() const {
  const std::lock_guard lock(mutex_);
  return settings_;
}

bool SettingsStore::IsLogFile(std::string_view fullPath) const {
  const std::lock_guard lock(mutex_);
  // The name is resolved first, as it may be set without a drive or directory. The lock also
  // covers this use of the Dos.
  return EqualsIgnoringCase(dos_->FullPath(settings_.logFileName).value_or(""), fullPath);
}

bool SettingsStore::ReadOnlineIni() {
  const std::lock_guard lock(mutex_);
  const std::optional<std::string> text = ReadWholeFile(*dos_, installDirectory_ + "OSTREL.INI");
  if (!text) return false;
  // Lines apply in their order, so of two valid values for a key the later one stays.
  for (const IniLine& line : ParseIni(*text, IniComments::ANYWHERE)) {
    if (line.section == "ONLINE") ApplyOnlineKey(line);
    if (line.section == "REPORT") ApplyReportKey(line);
  }
  return true;
}

void SettingsStore::ApplyOnlineKey(const IniLine& line) {
  const std::string word = WordOf(line);
  if (line.key == "PROMPT") ReadYesOrNo(word, settings_.prompt);
  if (line.key == "OPERATION" && word == "CURE") settings_.operation = OPERATION_CURE;
  if (line.key == "OPERATION" && word == "DENYACCESS") settings_.operation = OPERATION_DENY_ACCESS;
}

void SettingsStore::ApplyReportKey(const IniLine& line) {
  if (line.key == "GENERATEREPORT") ReadYesOrNo(WordOf(line), settings_.generateReport);
  if (line.key == "REPORTFILENAME") SetMonitorLogNames(ToUpper(line.value));
  if (line.key == "REPORTFILESIZEINKB") {
    const std::optional<int32_t> size = ParseNumber(WordOf(line));
    // 500 becomes 512000 bytes, while 1000 leaves the limit as it was.
    if (size && *size <= LARGEST_LOG_SIZE_IN_KB) settings_.logSizeLimit = *size * KILOBYTE;
  }
}

void SettingsStore::Apply(const OnlineSettingsBlock& block) {
  const std::lock_guard lock(mutex_);
  settings_.prompt = block.prompt;
  settings_.operation = block.cure ? OPERATION_CURE : OPERATION_DENY_ACCESS;
  settings_.generateReport = block.generateReport;
  settings_.logSizeLimit = block.reportSizeInKb * KILOBYTE;
  // The old names outlast the block if its name is empty or cannot be opened.
  SetMonitorLogNames(block.reportFileName);
}

void SettingsStore::StopGeneratingReport() {
  const std::lock_guard lock(mutex_);
  settings_.generateReport = false;
}

// A name under which no log can be written is not taken.
void SettingsStore::SetMonitorLogNames(std::string_view value) {
  if (value.empty()) return;
  const bool hasDirectory = value.find('\\') != std::string_view::npos;
  const std::string name = (hasDirectory ? "" : installDirectory_) + std::string(value);
  // The trial open creates a missing log. Both names change only after it, so a refused name
  // leaves the old pair together.
  if (!DosFile(*dos_, name, FileAccess::READ_WRITE, OpenAction::CREATE_IF_MISSING)) return;
  settings_.logFileName = name;
  settings_.backupFileName = BackupPathOf(name, ".BAK");
}

}  // namespace kavalon::ostrel
