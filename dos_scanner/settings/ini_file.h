// TARNBY.INI, the stored form of the settings.
#pragma once

#include <string>
#include <string_view>

#include "base/dos_date.h"
#include "dos_scanner/settings/settings.h"
#include "platform/dos/dos.h"

namespace kavalon::tarnby {

// Keys that the text lacks have their defaults, but its lists hold only what it names. An unknown section,
// or a key outside any, ends the reading.
DosScannerSettings SettingsFromText(std::string_view text);
std::string SettingsToText(const DosScannerSettings& settings);

// The defaults when the file cannot be read.
DosScannerSettings ReadIniFile(Dos& dos, std::string_view path);
// A changed interval counts from today. The stamp of the last scheduled scan goes; on failure the old file
// stays as it was.
bool WriteIniFile(Dos& dos, std::string_view path, DosScannerSettings& settings, const DosDate& today);

}  // namespace kavalon::tarnby
