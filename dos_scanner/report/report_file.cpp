#include "dos_scanner/report/report_file.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/dos_path.h"
#include "base/text.h"
#include "dos_scanner/report/date_text.h"

namespace kavalon::tarnby {
namespace {

// The Xs stand for whatever makes the name unique.
constexpr std::string_view WORKING_REPORT_TEMPLATE = "KVXXXXXX";
// Every line begins with this, so a part's first line lies that far into it.
constexpr std::string_view LINE_BREAK = "\r\n";
constexpr int PATH_LINE_WIDTH = 60;
constexpr char RULE = '\xC4';
constexpr std::string_view TITLE = "Report for the scan done on ";
constexpr std::string_view WORKING_REPORTS = "KV?????.TMP";
// Two Tarnbys that pick one name at one moment: the claim decides, and the other picks again.
constexpr int NAME_ATTEMPTS = 8;
// The last line of a working report that was complete, but could not be merged when its run ended.
constexpr std::string_view NOT_MERGED = "This part could not be added to the report when its run ended.";
constexpr std::string_view CUT_OFF = "The run was cut off here, before it could finish its report.";

std::string ReportLine(std::string_view text) {
  return std::string(LINE_BREAK).append(" ").append(text).append(" ");
}

// The full path in capitals, so that every Tarnby of the machine names a working report alike.
std::string ClaimNameOf(const Dos& dos, std::string_view path) {
  return "working report " + ToUpper(dos.FullPath(path).value_or(std::string(path)));
}

// Oldest first, so that the report keeps the order of the runs.
std::vector<std::string> WorkingReportsIn(Dos& dos, std::string_view directory) {
  std::vector<std::pair<uint32_t, std::string>> found;
  for (const FindRecord& entry :
       dos.Find(JoinPath(directory, WORKING_REPORTS), ATTRIBUTE_NORMAL).value_or(std::vector<FindRecord>{})) {
    if (entry.isDirectory) continue;
    std::string path = JoinPath(directory, entry.name);
    const std::optional<FileStatus> status = dos.Status(path);
    if (status) found.emplace_back(status->time.packed, std::move(path));
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  paths.reserve(found.size());
  for (auto& [time, path] : found) paths.push_back(std::move(path));
  return paths;
}

}  // namespace

ReportFile::ReportFile(Dos& dos, const DosScannerSettings& settings, const PackagePaths& paths,
                       std::filesystem::path machineFolder)
    : dos_(dos),
      settings_(settings),
      paths_(paths),
      machineFolder_(std::move(machineFolder)),
      reportPath_(JoinPath(paths.reportDirectory, settings.reportFileName)) {}

int32_t ReportFile::PreviousReportStart() const {
  if (previousReportStart_) return *previousReportStart_;
  const std::string partBeginning =
      ReportLine(std::string(FULL_RULE, RULE)) + std::string(LINE_BREAK) + " " + std::string(TITLE);
  const size_t start = ReadWholeFile(dos_, reportPath_).value_or("").rfind(partBeginning);
  return start == std::string::npos ? 0 : static_cast<int32_t>(start + LINE_BREAK.size());
}

void ReportFile::OpenWorkingReport() {
  if (!settings_.generateReport) return;
  FinishReport();
  if (CreateWorkingReport(paths_.reportDirectory)) return;
  if (CreateWorkingReport(paths_.programDirectory)) {
    reportPath_ = JoinPath(paths_.programDirectory, FileNameOf(reportPath_));
  }
}

// Where the machine cannot keep claims, a working report is made all the same: the report matters more.
bool ReportFile::CreateWorkingReport(std::string_view directory) {
  const std::string_view prefix = WORKING_REPORT_TEMPLATE.substr(0, WORKING_REPORT_TEMPLATE.find('X'));
  for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
    workingReportPath_ = UnusedFileName(dos_, directory, prefix);
    workingReportClaim_ = Claim::Take(machineFolder_, ClaimNameOf(dos_, workingReportPath_));
    if (workingReportClaim_) break;
  }
  workingReport_ = DosFile(dos_, workingReportPath_, FileAccess::READ_WRITE, OpenAction::CREATE_NEW);
  if (!workingReport_) workingReportClaim_.Drop();
  return static_cast<bool>(workingReport_);
}

void ReportFile::MarkPreviousReportStart() {
  if (workingReport_) previousReportStart_ = workingReport_.Length() + LINE_BREAK.size();
}

void ReportFile::WriteReportTitle(const DosDate& today) {
  beginsPart_ = true;
  ReportRule();
  ReportPrintf(std::string(TITLE) + LongDate(today));
  ReportRule();
}

void ReportFile::ReportPrintf(std::string_view line) {
  if (!workingReport_) return;
  // A part with lines missing must not take the place of a whole one.
  if (!workingReport_.Append(AsBytes(ReportLine(line)))) beginsPart_ = false;
}

void ReportFile::ReportPrintfWithPath(std::string_view name, std::string_view line, bool& pathLineWritten) {
  if (!std::exchange(pathLineWritten, true)) {
    ReportPrintf(ShortenPath(dos_.FullPath(name).value_or(std::string(name)), PATH_LINE_WIDTH));
  }
  ReportPrintf(line);
}

void ReportFile::ReportRule(size_t width) { ReportPrintf(std::string(width, RULE)); }

void ReportFile::FinishReport() {
  if (workingReport_) {
    const int32_t length = workingReport_.Length();
    workingReport_.Close();
    if (length == 0 || MergeWorkingReport(length)) {
      DeleteFileForce(dos_, workingReportPath_);
    } else {
      // The next start adds it, and must not take it for the part of a run that was cut off.
      DosFile(dos_, workingReportPath_, FileAccess::READ_WRITE, OpenAction::EXISTING)
          .Append(AsBytes(ReportLine(NOT_MERGED)));
    }
  }
  workingReportClaim_.Drop();
  beginsPart_ = false;
}

// Where a file cannot be moved the lines are appended instead, which loses nothing.
bool ReportFile::MergeWorkingReport(int32_t workingLength) {
  const std::optional<FileStatus> report = dos_.Status(reportPath_);
  if (report && (report->attributes & ATTRIBUTE_DIRECTORY) != 0) return false;
  if (!reportSizeLimit_) reportSizeLimit_ = int64_t{settings_.reportFileSizeInKb} * 1024;

  bool replace = !report || (beginsPart_ && !settings_.maintainHistory);
  if (report) dos_.CopyHostPermissions(reportPath_, workingReportPath_);
  if (!replace && beginsPart_ && report->size + workingLength > *reportSizeLimit_) {
    const std::string backupPath = BackupPathOf(reportPath_, ".BAK");
    replace = MoveOver(dos_, reportPath_, backupPath);
  }
  return (replace && MoveOver(dos_, workingReportPath_, reportPath_)) || AppendWorkingReport();
}

bool ReportFile::AppendWorkingReport() {
  const std::optional<std::string> lines = ReadWholeFile(dos_, workingReportPath_);
  return lines && AppendToReport(reportPath_, *lines);
}

bool ReportFile::AppendToReport(const std::string& reportPath, std::string_view lines) {
  DosFile report(dos_, reportPath, FileAccess::READ_WRITE, OpenAction::CREATE_IF_MISSING);
  const int32_t length = report.Length();
  if (length < 0) return false;
  if (!report.Append(AsBytes(lines))) {
    report.Truncate(length);
    return false;
  }
  if (reportPath == reportPath_) previousReportStart_ = length + LINE_BREAK.size();
  return report.Close();
}

void ReportFile::RecoverWorkingReports() {
  if (!settings_.generateReport) return;
  // A run whose package directory could not be written kept its report beside the program.
  std::vector<std::string> directories = {paths_.reportDirectory};
  if (!dos_.IsSameFile(paths_.programDirectory, paths_.reportDirectory)) {
    directories.push_back(paths_.programDirectory);
  }
  const std::string reportName(FileNameOf(reportPath_));
  for (const std::string& directory : directories) {
    const std::string reportPath = JoinPath(directory, reportName);
    for (const std::string& path : WorkingReportsIn(dos_, directory)) RecoverWorkingReport(path, reportPath);
  }
}

void ReportFile::RecoverWorkingReport(const std::string& path, const std::string& reportPath) {
  const Claim claim = Claim::Take(machineFolder_, ClaimNameOf(dos_, path));
  if (!claim) return;  // its run goes on
  std::optional<std::string> lines = ReadWholeFile(dos_, path);
  if (!lines) return;
  if (!lines->empty() && !lines->ends_with(ReportLine(NOT_MERGED))) *lines += ReportLine(CUT_OFF);
  if (lines->empty() || AppendToReport(reportPath, *lines)) DeleteFileForce(dos_, path);
}

}  // namespace kavalon::tarnby
