// The monitor's log: one text record for each detection, in a file that is rotated when it grows too long.
#pragma once

#include "monitor/protocol.h"
#include "monitor/settings/online_settings.h"
#include "platform/dos/dos.h"

namespace kavalon::ostrel {

// False when the log cannot be opened.
bool WriteMonitorLogRecord(Dos& dos, const OnlineSettings& settings, const MonitorEventRecord& event);
// A line that is not a detection, as a record of its own.
bool WriteMonitorLogNote(Dos& dos, const OnlineSettings& settings, std::string_view line);

}  // namespace kavalon::ostrel
