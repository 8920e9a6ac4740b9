// A text file as the viewer and the printer take it: in lines of at most 70 characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/files.h"

namespace kavalon::tarnby {

constexpr size_t VIEWED_LINE_WIDTH = 70;

// The line at `position`, which moves on to the next one. A longer line continues as a further one. CR,
// TAB, NUL and Ctrl+Z become blanks, and no line is empty. None at the end of the file.
std::optional<std::string> ReadTextLine(const DosFile& file, int32_t& position);

// As many lines as the viewer holds, and at least one.
std::vector<std::string> ReadViewerLines(const DosFile& file, int32_t startOffset);

}  // namespace kavalon::tarnby
