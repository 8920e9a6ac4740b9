// Which files a scan looks at. Case never matters.
#pragma once

#include <string_view>

#include "win_scanner/settings/settings.h"

namespace kavalon::mirrow {

// '*' stands for any run of characters, and nothing else is special. An empty pattern matches nothing.
// A name may end where the pattern has a star, so README*.* also matches README.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// The name holds a program's or document's extension, anywhere. These are the files that the integrity
// database tracks.
bool IsBuiltinExtension(std::string_view name);

bool InFilesToScanList(const ScanSettings& settings, std::string_view name);

// An entry is a pattern for the name, the file's directory, that followed by "\*" and the file's extension,
// or the file's path.
bool InSkipList(const ScanSettings& settings, std::string_view directory, std::string_view name);

}  // namespace kavalon::mirrow
