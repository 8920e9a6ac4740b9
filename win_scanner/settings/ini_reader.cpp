/*
 * Reads the two INI files and carries the settings that it knows into memory. ReadSettingsTokens
 * loads and parses a file and hands each setting line, as a SettingsToken, to a callback, which
 * passes it to the Take functions; these compare section and key and convert the value. Lines are
 * taken in file order, so a later single value replaces an earlier one, while list entries add up.
 * A section or key that no Take function knows changes nothing.
 */
#include <algorithm>
#include <functional>

#include "base/ini.h"
#include "base/text.h"
#include "platform/dos/files.h"
#include "win_scanner/settings/configuration.h"

namespace kavalon::mirrow {
namespace {

// One "Key = Value" line, and the ways to read its value.
class SettingsToken {
 public:
  SettingsToken(const IniLine& line, std::string_view written) : line_(line), written_(written) {}

  // The comparison is exact and the Take functions ask in upper case, while the INI writers use
  // mixed case, so section and key must be in upper case before a token is made.
  bool Is(std::string_view section, std::string_view key) const {
    return line_.section == section && line_.key == key;
  }

  std::string Word() const { return ToUpper(WithoutWhiteSpace(line_.value)); }
  // The first letter decides: "Yes", "y" and "True" mean yes; anything else, such as "1" or an
  // empty value, means no.
  bool IsYes() const { return Word().starts_with('Y') || Word().starts_with('T'); }
  // Out of range is corrected, not refused: with a minimum of 5, "2" becomes 5 and "5000" becomes
  // 999.
  int Size(int minimum) const { return std::clamp(LeadingNumber(Word()), minimum, MAX_REPORT_SIZE_IN_KB); }

  // Reports move with the package: the drive in the file gives way to the program's.
  std::string ReportName(const PackagePaths& paths, const std::string& whenEmpty) const {
    std::string name = ToUpper(Trim(UpToEndOfText(line_.value)));
    // With the program on D, "c:\logs\a.log" becomes "D:\LOGS\A.LOG". A name without a drive stays
    // as it is and gets one in ReportPath.
    if (DriveOf(name)) name.front() = DriveLetter(paths.Drive());
    return name.empty() ? whenEmpty : name;
  }

  // Only the one blank that follows the '=' is not part of a list's entry.
  std::string ListEntry() const {
    // Works on the line as it stands in the file: "ExcludeFilePath =  A B", with two blanks after
    // the '=', yields " A B".
    std::string_view entry = written_.substr(written_.find('=') + 1);
    if (entry.starts_with(' ') || entry.starts_with('\t')) entry.remove_prefix(1);
    return std::string(UpToEndOfText(entry));
  }

 private:
  // A name cannot be opened, shown or saved beyond a NUL either.
  static std::string_view UpToEndOfText(std::string_view text) {
    // A mark that is absent gives npos, the largest value, so min picks the earlier mark, and
    // without either the whole text is kept.
    return text.substr(0, std::min(text.find(END_OF_TEXT), text.find('\0')));
  }

  // Borrowed, like the text below, so a token must not be kept after the callback returns.
  const IniLine& line_;
  std::string_view written_;
};

bool ReadSettingsTokens(Dos& dos, const std::string& path,
                        const std::function<void(const SettingsToken&)>& take) {
  const std::optional<std::string> text = ReadWholeFile(dos, path);
  if (!text) return false;
  const std::vector<std::string_view> written = SplitLines(*text);
  for (const IniLine& line : ParseIni(*text, IniComments::NONE)) {
    // IniLine numbers count from 1 and the vector from 0. Both come from the same text, so
    // SplitLines and ParseIni have to agree on where a line ends.
    if (line.kind == IniLine::Kind::SETTING) take({line, written[line.number - 1]});
  }
  return true;
}

// Both files may hold this section.
void TakeOnlineSetting(const SettingsToken& token, OnlineSettings& online) {
  if (token.Is("ONLINE", "PROMPT")) online.prompt = token.IsYes();
  // Any other word leaves the operation as it was.
  if (token.Is("ONLINE", "OPERATION")) {
    if (token.Word() == "CURE") online.operation = OnlineOperation::CURE;
    if (token.Word() == "DENYACCESS") online.operation = OnlineOperation::DENY_ACCESS;
  }
}

void TakeOnlineReportSetting(const SettingsToken& token, const PackagePaths& paths, OnlineSettings& online) {
  if (token.Is("REPORT", "GENERATEREPORT")) online.generateReport = token.IsYes();
  if (token.Is("REPORT", "REPORTFILENAME")) {
    online.reportFileName = token.ReportName(paths, paths.DefaultOnlineReport());
  }
  if (token.Is("REPORT", "REPORTFILESIZEINKB")) {
    online.reportFileSizeInKb = token.Size(MIN_ONLINE_REPORT_SIZE_IN_KB);
  }
}

void TakeScanSetting(const SettingsToken& token, const PackagePaths& paths, ScanSettings& scan) {
  if (token.Is("VACCINATION", "VACCINATE")) scan.vaccinate = token.IsYes();
  if (token.Is("VACCINATION", "SCANWITHPAUSE")) scan.scanWithPause = token.IsYes();
  if (token.Is("VACCINATION", "NORMALSCANTYPE")) {
    if (token.Word() == "ALL") scan.normalScanType = ScanType::ALL_FILES;
    if (token.Word() == "MODIFIED") scan.normalScanType = ScanType::MODIFIED_FILES;
  }
  if (token.Is("REPORT", "GENERATEREPORT")) scan.generateReport = token.IsYes();
  if (token.Is("REPORT", "MAINTAINHISTORY")) scan.maintainHistory = token.IsYes();
  if (token.Is("REPORT", "REPORTFILENAME")) {
    scan.reportFileName = token.ReportName(paths, paths.DefaultScanReport());
  }
  if (token.Is("REPORT", "SIZELIMITINKB")) scan.sizeLimitInKb = token.Size(MIN_SCAN_REPORT_SIZE_IN_KB);
  // Adds to what the list already holds; reading into settings that are already filled would
  // repeat the entries.
  if (token.Is("EXTENTIONS", "INCLUDEFILESPEC")) scan.includeFileSpecs.push_back(token.ListEntry());
  if (token.Is("EXCEPTIONS", "EXCLUDEFILEPATH")) scan.excludeFilePaths.push_back(token.ListEntry());
}

}  // namespace

// The REPORT section of this file belongs to the scanner; of the monitor's settings, just the
// prompt and the operation can come from here.
bool ReadMirrowIni(const Package& package, Configuration& configuration) {
  return ReadSettingsTokens(package.dos, package.paths.MirrowIni(), [&](const SettingsToken& token) {
    TakeOnlineSetting(token, configuration.online);
    TakeScanSetting(token, package.paths, configuration.scan);
  });
}

// Here the REPORT section is the monitor's. When both files are read into the same settings, the
// later one decides on prompt and operation.
bool ReadOstrelIni(const Package& package, OnlineSettings& online) {
  return ReadSettingsTokens(package.dos, package.paths.OstrelIni(), [&](const SettingsToken& token) {
    TakeOnlineSetting(token, online);
    TakeOnlineReportSetting(token, package.paths, online);
  });
}

}  // namespace kavalon::mirrow
