// Reads the text sources of the data file, whose format docs/data-file.md describes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/data_compiler/virus_definitions.h"

namespace kavalon {

// Adds what one source file defines. Returns its errors, each as "file:line: what is wrong"; after any the
// definitions are not fit to be written.
std::vector<std::string> ReadVirusSource(std::string_view fileName, std::string_view text,
                                         VirusDefinitions& definitions);

}  // namespace kavalon
