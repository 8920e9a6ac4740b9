// What setup adds to the texts of SYSTEM.INI and AUTOEXEC.DOS, and takes out again. Lines that are not
// concerned stay byte for byte, and so does whatever follows a Ctrl+Z. The drive is the install drive.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kavalon::setup {

bool HasMonitorLine(std::string_view systemIni, int drive);
// None when there is no [386Enh] section.
std::optional<std::string> WithMonitorLine(std::string_view systemIni, int drive);
std::string WithoutMonitorLine(std::string_view systemIni, int drive);

// For any drive.
bool HasScannerLine(std::string_view autoexec);
// Also puts the package on the PATH, and drops the lines that start an older version's monitor.
std::string WithScannerLines(std::string_view autoexec, int drive);
// What was added to a PATH line of the user's stays.
std::string WithoutScannerLines(std::string_view autoexec, int drive);

}  // namespace kavalon::setup
