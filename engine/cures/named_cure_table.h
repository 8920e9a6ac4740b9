// The viruses that no signature can find, each with the routine that recognises and removes it.
#pragma once

#include <span>
#include <string_view>

#include "engine/host.h"

namespace kavalon {

class NamedCure;

// See engine/cures/named_cure.h.
using NamedCureRoutine = NamedCureResult (*)(NamedCure& cure);

enum class NamedCureHosts { ALL, SCANNERS, DOS_SCANNER };

struct NamedCureEntry {
  std::string_view virusName;
  NamedCureRoutine routine;
  NamedCureHosts hosts = NamedCureHosts::ALL;
};

// In the order of testing.
std::span<const NamedCureEntry> NamedCureTable();

}  // namespace kavalon
