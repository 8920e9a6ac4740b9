// When /AUTO scans: on every n-th day, and once on that day. The day of the last run is stamped on the end
// of TARNBY.INI, behind a Ctrl+Z, where no reader of text looks.
#pragma once

#include <string_view>

#include "base/dos_date.h"
#include "dos_scanner/settings/settings.h"
#include "platform/dos/dos.h"

namespace kavalon::tarnby {

bool IsScheduledScanDue(const DosScannerSettings& settings, const DosDate& today);

// False when the file bears today's stamp. Writes nothing.
bool IsScheduledScanPending(Dos& dos, std::string_view iniFilePath, const DosDate& today);
// The same answer, and stamps the file. One that cannot be stamped does not hold the scan up.
bool StampScheduledScanRun(Dos& dos, std::string_view iniFilePath, const DosDate& today);

}  // namespace kavalon::tarnby
