/*
 * Joins the routine families into one table and finds a routine in it by a linear search, in which
 * the first row with the id wins.
 */
#include "engine/cures/cure_table.h"

#include "engine/cures/routines/families.h"

namespace kavalon {

std::span<const CureFamily> CureTable() {
  // Static, because the returned span points into this array and must outlive the call.
  static const CureFamily FAMILIES[] = {
      HopelessFileCures(),     PrependedVirusCures(), AppendedVirusCures(), KeptHeaderRoutines(),
      EncodedHeaderRoutines(), HeaderCorrections(),   ComLocators(),        ScatteredStartRoutines(),
      ByteCipherRoutines(),    WordCipherRoutines(),  TrailerRoutines(),
  };
  return FAMILIES;
}

CureRoutine FindCureRoutine(std::span<const CureFamily> table, uint16_t id) {
  for (const CureFamily family : table) {
    for (const CureEntry& entry : family) {
      if (entry.id == id) return entry.routine;
    }
  }
  return nullptr;
}

}  // namespace kavalon
