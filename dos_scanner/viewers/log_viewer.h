// The view of the DOS resident monitor's log.
#pragma once

#include <optional>
#include <string_view>

#include "dos_scanner/viewers/monitor_log.h"
#include "platform/dos/dos.h"
#include "textui/text_ui.h"

namespace kavalon::tarnby {

// None when the user cancels. It stays open while a date is invalid.
std::optional<DateRange> ReportDateRangeDialog(TextUi& ui);

// Writes the events of those days to the file as text, and answers true. When the file cannot be written
// they are shown page by page instead. A log that cannot be opened has no events.
bool FilterMonitorLog(TextUi& ui, Dos& dos, std::string_view logPath, std::string_view outPath,
                      const DateRange& range);

// Asks for the days, and views their events through the temporary file, which it deletes again.
void ViewMonitorLog(TextUi& ui, Dos& dos, std::string_view logPath, std::string_view tempFilePath);

}  // namespace kavalon::tarnby
