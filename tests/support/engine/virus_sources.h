// Data files for tests. WriteVirusData turns definitions, changed as a test likes, into the file's bytes.
#pragma once

#include <string_view>

#include "tools/data_compiler/data_writer.h"

namespace kavalon {

// What the source text (docs/data-file.md) adds to the given definitions. An error in it throws.
VirusDefinitions DefinitionsFrom(std::string_view source, VirusDefinitions definitions = {});
// Those of data/viruses.
VirusDefinitions ShippedDefinitions();

}  // namespace kavalon
