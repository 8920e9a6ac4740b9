// What the parts of the program share. It only refers to things that RunTarnby owns.
#pragma once

#include "dos_scanner/report/report_file.h"
#include "dos_scanner/resident/monitor_configuration.h"
#include "dos_scanner/settings/package_paths.h"
#include "dos_scanner/settings/settings.h"
#include "dos_scanner/startup/command_line.h"
#include "platform/machine/machine.h"
#include "textui/text_ui.h"

namespace kavalon::tarnby {

struct ProgramContext {
  Machine& machine;
  Dos& dos;
  TextUi& ui;
  DosScannerSettings& settings;
  MonitorConfiguration& monitorConfiguration;
  const PackagePaths& paths;
  const CommandLine& commandLine;
  ReportFile& report;
  // Set by the build. Without it hard disks are scanned through the integrity database, and the menus
  // serve the DOS resident monitor.
  bool windows95Edition;
};

}  // namespace kavalon::tarnby
