// Which files a walk hands to the engine. Names and specs are in upper case, as DOS and the settings give
// them.
#pragma once

#include <string>
#include <string_view>

#include "dos_scanner/settings/settings.h"

namespace kavalon::tarnby {

// The 12-character form "NAME    .EXT", with '*' spelt out as '?'.
std::string NormaliseFileName(std::string_view text);
bool MatchFileSpec(std::string_view path, std::string_view spec);

// Whether a directory ends with these whole components. "C:" stands for that root, and "" for any root.
bool PathEndsWith(std::string_view directory, std::string_view tail);

// The programs and documents that are scanned whatever the settings say.
bool IsIntegrityKind(std::string_view name);
bool IsFileToScan(const DosScannerSettings& settings, std::string_view name);
// `directory` is the absolute path of the file's directory.
bool IsFileExcluded(const DosScannerSettings& settings, std::string_view directory, std::string_view name);

}  // namespace kavalon::tarnby
