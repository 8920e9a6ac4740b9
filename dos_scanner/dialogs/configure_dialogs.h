// The Configure menu's dialogs. They change the settings when accepted, and write nothing to disk.
#pragma once

#include "dos_scanner/settings/settings.h"
#include "textui/text_ui.h"

namespace kavalon::tarnby {

void ScanOptionsDialog(TextUi& ui, DosScannerSettings& settings);
void ScheduleOptionsDialog(TextUi& ui, DosScannerSettings& settings);
void FilesToScanDialog(TextUi& ui, DosScannerSettings& settings);
void FilesToSkipDialog(TextUi& ui, DosScannerSettings& settings);

}  // namespace kavalon::tarnby
