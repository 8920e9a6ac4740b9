// Writes small OLE2 compound files, the container of Word's documents.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace kavalon {

struct NamedStream {
  std::string name;
  Bytes bytes;
};

// The streams are members of the root, and must come to less than 6 MB. With a seed, the sectors and
// mini-sectors are dealt out at random, as in a file that has been saved very often.
Bytes CompoundFileOf(std::vector<NamedStream> streams, std::optional<uint32_t> fragmentSeed = std::nullopt);

}  // namespace kavalon
