/*
 * Writes the scan report line by line. The record, header and statistics methods all go through
 * ReportPrintf, which opens the file anew for each call, moves an overlong report to its .OLD file
 * first, and copies the line to the report of the last scan. Nothing is written while reports are
 * switched off. Records begin with their own line breaks, so a line is ended by whatever follows
 * it.
 */
#include "win_scanner/scan/report.h"

#include <cstdarg>

#include "base/format.h"
#include "base/text.h"
#include "platform/dos/files.h"

namespace kavalon::mirrow {
namespace {

constexpr int BYTES_PER_KB = 1024;
constexpr size_t SEPARATOR_LENGTH = 160;

DosFile OpenToAppend(Dos& dos, std::string_view path) {
  return {dos, path, FileAccess::READ_WRITE, OpenAction::CREATE_IF_MISSING};
}

}  // namespace

// Such as "5 March 1997 ", with a space at the end.
std::string FormatReportDate(const DosDate& date) {
  return Format("%d %s %d ", date.day, MonthName(date.month), date.year);
}

std::string FormatReportTime(const TimeOfDay& time) {
  return Format("%02d:%02d:%02d ", time.hour, time.minute, time.second);
}

// Appends the report to the .OLD file and deletes it only after that has succeeded. A report that
// cannot be read is left where it is.
void RotateReportFile(Dos& dos, std::string_view path) {
  const std::optional<std::string> contents = ReadWholeFile(dos, path);
  if (!contents) return;
  const DosFile rotated = OpenToAppend(dos, BackupPathOf(path, ".OLD"));
  // Taken before appending, as the length to cut back to when a later step fails.
  const int32_t formerLength = rotated.Length();
  if (formerLength < 0) return;
  // The next line tries again, and must not find part of the report there already.
  if (!rotated.Append(AsBytes(*contents)) || !DeleteFileForce(dos, path)) rotated.Truncate(formerLength);
}

ReportWriter::ReportWriter(Dos& dos, const Clock& clock, const PackagePaths& paths,
                           const ScanSettings& settings)
    : dos_(dos), clock_(clock), paths_(paths), settings_(settings) {}

void ReportWriter::ReportPrintf(const char* format, ...) {
  if (!settings_.generateReport) return;
  va_list arguments;
  va_start(arguments, format);
  const std::string line = WithDosLineEnds(FormatList(format, arguments));
  va_end(arguments);

  const std::string path = ReportPath();
  DosFile report = OpenToAppend(dos_, path);
  // If the report cannot be opened, the last scan's report does not get the line either.
  if (!report) return;
  // Checked before the line is added, so the report may pass the limit by that line. With a limit
  // of 50 KB, 51200 bytes still stay and 51201 are rotated.
  if (report.Length() > settings_.sizeLimitInKb * BYTES_PER_KB) {
    // Closed first, because rotating reads and deletes the file by its path.
    report.Close();
    RotateReportFile(dos_, path);
    // Creates an empty report after a rotation, or goes on with the old one if the rotation
    // failed.
    report = OpenToAppend(dos_, path);
  }
  report.Append(AsBytes(line));
  const std::string lastScan = paths_.LastScanReport();
  // When both paths lead to one file, the line must not go in twice. The size limit is not applied
  // to this copy.
  if (!dos_.IsSameFile(path, lastScan)) OpenToAppend(dos_, lastScan).Append(AsBytes(line));
}

// No virus name means that the file was found modified, which decides both the Virus and the
// Status line.
void ReportWriter::WriteScanRecord(const std::string& path, const std::optional<std::string>& virusName,
                                   const std::string& time) {
  ReportPrintf("\r\n\r\nTime\t  : %s", time.c_str());
  ReportPrintf("\r\nFile\t  : %s", path.c_str());
  ReportPrintf("\r\nVirus\t  : %s", virusName ? virusName->c_str() : "Unknown");
  ReportPrintf("\r\nStatus\t  : %s", virusName ? "Infection" : "Modification");
}

void ReportWriter::WriteMessageRecord(const std::string& text, const std::string& time) {
  ReportPrintf("\r\n\r\nTime\t  : %s", time.c_str());
  ReportPrintf("\r\nUser\t  : %s", text.c_str());
}

void ReportWriter::WriteResult(std::string_view text) {
  // A string_view need not end in a null character, which %s relies on, hence the copy.
  ReportPrintf("\r\nResult\t  : %s", std::string(text).c_str());
}

void ReportWriter::WriteScanReportHeader(std::string_view startDirectory) {
  const bool isEnhanced = settings_.normalScanType == ScanType::ALL_FILES;
  WriteSeparator();
  ReportPrintf("\r\nReport for the scanning done on %s",
               FormatReportDate(clock_.UniversalTime().date).c_str());
  WriteSeparator();
  ReportPrintf("\r\nScanning mode   \t: %s", isEnhanced ? "Enhanced Scanning" : "Normal Scanning");
  ReportPrintf("\r\nScanning started\t: %s", Now().c_str());
  ReportPrintf("\r\nScanned items   \t: All files in %s", std::string(startDirectory).c_str());
}

void ReportWriter::WriteScanStatistics(const ScanRunState& run) {
  ReportPrintf("\r\n\r\n%s %s", run.completionText.c_str(), Now().c_str());
  ReportPrintf("\r\nScanning statistics :- ");
  WriteSeparator();
  ReportPrintf("\r\nTotal Files\t: %d", run.totalFiles);
  ReportPrintf("\r\nInfected\t\t: %d", run.infected);
  ReportPrintf("\r\nCleaned\t\t: %d", run.cured);
  ReportPrintf("\r\nModified\t\t: %d", run.modified);
  ReportPrintf("\r\nReconstructed\t: %d", run.reconstructed);
}

void ReportWriter::DeleteLastScanReport() { dos_.Delete(paths_.LastScanReport()); }

void ReportWriter::DropHistoryUnlessKept() {
  // With reports switched off an older report is kept, even when no history is wanted.
  if (settings_.generateReport && !settings_.maintainHistory) dos_.Delete(ReportPath());
}

void ReportWriter::WriteSeparator() { ReportPrintf("\r\n%s", std::string(SEPARATOR_LENGTH, '-').c_str()); }

std::string ReportWriter::Now() const { return FormatReportTime(clock_.UniversalTime().time); }

}  // namespace kavalon::mirrow
