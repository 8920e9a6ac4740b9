// An inert specimen for every routine of the CureTable: noise, with a host's bytes kept where that virus
// keeps them. The makers share no constant and no cipher with the routines, so that each checks the other.
#pragma once

#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "engine/data/records.h"

namespace kavalon {

enum class SpecimenFate { RESTORED, REMOVED, REFUSED };

struct CureSpecimen {
  uint16_t id = 0;
  Bytes infected;
  Bytes original;
  CureRecord record;
  uint32_t hitPosition = 0;
  SpecimenFate fate = SpecimenFate::RESTORED;
};

// Each size has keys of its own. A LARGE host lies beyond 32 KB, or beyond 64 KB when it is an EXE file.
enum class HostSize { SMALL, LARGE, WHOLE_PAGES };

// Some ids have several: one for each kind of program, or for each mode of their cipher.
std::vector<CureSpecimen> CureSpecimens(HostSize size = HostSize::SMALL);
// The first SMALL one.
CureSpecimen CureSpecimenFor(uint16_t id);

Bytes Noise(size_t length, uint32_t seed);

}  // namespace kavalon
