// The cure routines that the data file's records name by id.
#pragma once

#include <cstdint>
#include <span>

namespace kavalon {

class Cure;

// True when it has noted all that there is to do. See engine/cures/cure.h.
using CureRoutine = bool (*)(Cure& cure);

struct CureEntry {
  uint16_t id;
  CureRoutine routine;
};

// The rows of one file of engine/cures/routines.
using CureFamily = std::span<const CureEntry>;

std::span<const CureFamily> CureTable();

// Null when no row has the id.
CureRoutine FindCureRoutine(std::span<const CureFamily> table, uint16_t id);

}  // namespace kavalon
