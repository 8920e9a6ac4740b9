// The lines with which each scan begins and ends in the report.
#pragma once

#include <string_view>

#include "base/dos_date.h"
#include "dos_scanner/report/report_file.h"
#include "dos_scanner/scan/scan_statistics.h"
#include "dos_scanner/system/drives.h"

namespace kavalon::tarnby {

struct ScanHeading {
  bool scheduled = false;
  bool enhanced = false;
  TimeOfDay start;
  std::string_view path;
  DriveKind driveKind = DriveKind::LOCAL_DISK;
};

struct ScanSummary {
  bool interrupted = false;
  DateTime start;
  DateTime end;
  int responseSeconds = 0;  // spent waiting for the user
  ScanStatistics::Counts counts{};
};

const char* ScanResultText(bool interrupted);

void WriteScanHeading(ReportFile& report, const ScanHeading& heading);
void WriteScanSummary(ReportFile& report, const ScanSummary& summary);

}  // namespace kavalon::tarnby
