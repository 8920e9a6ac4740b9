// The two Configure dialogs of the DOS resident monitor. Ok keeps what was chosen, and Apply also hands it
// to the running monitor.
#pragma once

#include "dos_scanner/resident/monitor_configuration.h"
#include "dos_scanner/system/monitors.h"
#include "textui/text_ui.h"

namespace kavalon::tarnby {

void OnlineMonitoringDialog(TextUi& ui, MonitorConfiguration& configuration, DosMonitor& monitor);
// Reads the permissions' file the first time.
void CompatibilityDialog(TextUi& ui, Dos& dos, MonitorConfiguration& configuration, DosMonitor& monitor);

// Whether Apply can go ahead. When it cannot, the user has been told why.
bool RequireRunningMonitor(TextUi& ui, const DosMonitor& monitor);

}  // namespace kavalon::tarnby
