// Writes a scan's lines to the report file, which keeps the history, and to the last-scan report.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/bios/clock.h"
#include "platform/dos/dos.h"
#include "win_scanner/scan/scan_window.h"
#include "win_scanner/settings/settings.h"

namespace kavalon::mirrow {

std::string FormatReportDate(const DosDate& date);
std::string FormatReportTime(const TimeOfDay& time);

// Moves the report's contents to the end of the rotated report. When that fails both stay as they are.
void RotateReportFile(Dos& dos, std::string_view path);

// No file stays open between lines. Nothing is written while reports are off, or when the report file
// cannot be opened. Times are universal.
class ReportWriter {
 public:
  ReportWriter(Dos& dos, const Clock& clock, const PackagePaths& paths, const ScanSettings& settings);

  // A line begins with its line break.
  [[gnu::format(printf, 2, 3)]] void ReportPrintf(const char* format, ...);

  // Without a virus name it is the record of a modification. Each record says the time, now or as given
  // by Now() when it was found.
  void WriteScanRecord(const std::string& path, const std::optional<std::string>& virusName) {
    WriteScanRecord(path, virusName, Now());
  }
  void WriteScanRecord(const std::string& path, const std::optional<std::string>& virusName,
                       const std::string& time);
  void WriteMessageRecord(const std::string& text) { WriteMessageRecord(text, Now()); }
  void WriteMessageRecord(const std::string& text, const std::string& time);
  std::string Now() const;
  void WriteResult(std::string_view text);

  void WriteScanReportHeader(std::string_view startDirectory);
  void WriteScanStatistics(const ScanRunState& run);

  void DeleteLastScanReport();
  void DropHistoryUnlessKept();

 private:
  void WriteSeparator();
  std::string ReportPath() const { return paths_.ReportPath(settings_.reportFileName); }

  Dos& dos_;
  const Clock& clock_;
  const PackagePaths& paths_;
  const ScanSettings& settings_;
};

}  // namespace kavalon::mirrow
