// What a scan is asked to look at.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace kavalon::tarnby {

struct ScanTarget {
  std::string path;          // a directory
  std::string scanFileSpec;  // when set, these files of that directory and nothing below it
};

// With backslashes throughout, and one after the drive: "C:DOS/*.EXE" is "C:\DOS\*.EXE".
std::string NormaliseScanPath(std::string_view text);
// None for a text that names no directory.
std::optional<ScanTarget> ParseFileSpec(std::string_view text);
// The same, but a directory's own name stands for all its files, as it does with a backslash after it.
std::optional<ScanTarget> ParseFileSpec(Dos& dos, std::string_view text);

// Whether the directory can be entered, and the pattern, if any, is usable and finds something there.
bool CheckScanPathExists(Dos& dos, const ScanTarget& target);

}  // namespace kavalon::tarnby
