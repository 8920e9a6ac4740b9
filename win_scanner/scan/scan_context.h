// What the walker, the scan host and the integrity check all work with during one scan.
#pragma once

#include "platform/dos/dos.h"
#include "win_scanner/scan/report.h"
#include "win_scanner/scan/scan_window.h"
#include "win_scanner/settings/settings.h"

namespace kavalon::mirrow {

// The file in hand lies in the current directory, and ScanRunState::progressPath is its full path.
struct ScanContext {
  Dos& dos;
  const ScanSettings& settings;
  ReportWriter& report;
  ScanRunState& run;
  ScanWindow& window;
};

}  // namespace kavalon::mirrow
