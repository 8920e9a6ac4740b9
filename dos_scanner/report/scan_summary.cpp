/*
 * Writes the report lines that open and close a scan, all through the ReportFile that the caller
 * passes in. WriteScanHeading puts the type, mode, starting time and scanned items above a
 * full-width rule, and WriteScanSummary puts the result above a shorter rule, with counts and
 * times below it. Nothing is kept between the calls: each takes its values from the struct it is
 * given.
 */
#include "dos_scanner/report/scan_summary.h"

#include <algorithm>
#include <optional>

#include "base/dos_path.h"
#include "base/format.h"
#include "dos_scanner/report/date_text.h"

namespace kavalon::tarnby {
namespace {

constexpr size_t STATISTICS_RULE = 24;

// None for a drive that is not there, whose partition table and boot sector nobody scanned.
std::optional<std::string> ScannedItems(const ScanHeading& heading) {
  // This test comes before the one for an absent drive, so a folder path still gets a line there.
  // Only the root of a drive that is not remote can mention sectors.
  if (!IsRoot(heading.path) || heading.driveKind == DriveKind::REMOTE) {
    return std::string("All files in ").append(heading.path);
  }
  if (heading.driveKind == DriveKind::ABSENT) return std::nullopt;
  const std::string items = heading.driveKind == DriveKind::DISKETTE
                                ? "Boot sector and files in drive "
                                : "Partition table, boot sector and all files in ";
  return items + heading.path.front();
}

void WriteCounts(ReportFile& report, const ScanStatistics::Counts& counts) {
  // The counts are taken by position, so their order here has to match the one in
  // ScanStatistics::Counts.
  const auto [total, infected, cleaned, modified, reconstructed] = counts;
  if (total != 0) report.ReportPrintf(Format("Total files   : %8u", total));
  if (infected != 0) report.ReportPrintf(Format("Infected      : %8u", infected));
  if (cleaned != 0) report.ReportPrintf(Format("Cleaned       : %8u", cleaned));
  if (modified != 0) report.ReportPrintf(Format("Modified      : %8u", modified));
  if (reconstructed != 0) report.ReportPrintf(Format("Reconstructed : %8u", reconstructed));
}

void WriteTimes(ReportFile& report, const ScanSummary& summary) {
  const int total = TimeDifferenceSeconds(summary.start, summary.end);
  // The cap keeps the scanning time from going below zero: with 10 seconds in total and 12 of
  // response, it gives 10 of response and 0 of scanning.
  const int response = std::min(summary.responseSeconds, total);
  report.ReportPrintf(Format("Scanning time : %s", FormatDuration(total - response).c_str()));
  // Without any response time, the total would only repeat the scanning time.
  if (response == 0) return;
  report.ReportPrintf(Format("Response time : %s", FormatDuration(response).c_str()));
  report.ReportPrintf(Format("Total time    : %s", FormatDuration(total).c_str()));
}

}  // namespace

const char* ScanResultText(bool interrupted) {
  return interrupted ? "Scanning interrupted." : "Scanning completed.";
}

void WriteScanHeading(ReportFile& report, const ScanHeading& heading) {
  report.ReportPrintf(Format("Scanning type : %s", heading.scheduled ? "Scheduled" : "Manual"));
  report.ReportPrintf(Format("Scanning mode : %s", heading.enhanced ? "Enhanced" : "Normal"));
  report.ReportPrintf("Starting time : " + ClockText(heading.start));
  if (const std::optional<std::string> items = ScannedItems(heading))
    report.ReportPrintf("Scanned items : " + *items);
  report.ReportRule();
  report.ReportPrintf("Results of scanning :-");
}

void WriteScanSummary(ReportFile& report, const ScanSummary& summary) {
  report.ReportPrintf(
      Format("%s %s", ScanResultText(summary.interrupted), ClockText(summary.end.time).c_str()));
  report.ReportPrintf("Scanning statistics :-");
  report.ReportRule(STATISTICS_RULE);
  WriteCounts(report, summary.counts);
  WriteTimes(report, summary);
}

}  // namespace kavalon::tarnby
