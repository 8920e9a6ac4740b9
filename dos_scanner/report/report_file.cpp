#include "dos_scanner/report/report_file.h"

#include <utility>

#include "base/dos_path.h"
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

std::string ReportLine(std::string_view text) {
  return std::string(LINE_BREAK).append(" ").append(text).append(" ");
}

}  // namespace

ReportFile::ReportFile(Dos& dos, const DosScannerSettings& settings, const PackagePaths& paths)
    : dos_(dos),
      settings_(settings),
      paths_(paths),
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

bool ReportFile::CreateWorkingReport(std::string_view directory) {
  const std::string_view prefix = WORKING_REPORT_TEMPLATE.substr(0, WORKING_REPORT_TEMPLATE.find('X'));
  workingReportPath_ = UnusedFileName(dos_, directory, prefix);
  workingReport_ = DosFile(dos_, workingReportPath_, FileAccess::READ_WRITE, OpenAction::CREATE_NEW);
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
    if (length == 0 || MergeWorkingReport(length)) DeleteFileForce(dos_, workingReportPath_);
  }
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
  DosFile report(dos_, reportPath_, FileAccess::READ_WRITE, OpenAction::CREATE_IF_MISSING);
  const int32_t length = report.Length();
  if (!lines || length < 0) return false;
  if (!report.Append(AsBytes(*lines))) {
    report.Truncate(length);
    return false;
  }
  previousReportStart_ = length + LINE_BREAK.size();
  return report.Close();
}

}  // namespace kavalon::tarnby
