#include "engine/cures/named_cure_table.h"

namespace kavalon {

std::span<const NamedCureEntry> NamedCureTable() { return {}; }

}  // namespace kavalon
