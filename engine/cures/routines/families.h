// The families of cure routines, one for each file of this folder. CureTable lists them.
#pragma once

#include "engine/cures/cure_table.h"

namespace kavalon {

// Files that nothing can be given back from.
CureFamily HopelessFileCures();

}  // namespace kavalon
