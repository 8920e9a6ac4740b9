// The families of cure routines, one for each file of this folder. CureTable lists them.
#pragma once

#include "engine/cures/cure_table.h"

namespace kavalon {

// Whole cures, which a record names in place of the generic restore.
CureFamily HopelessFileCures();
CureFamily PrependedVirusCures();
CureFamily AppendedVirusCures();

// The extra routines of an ExeCureDescriptor.
CureFamily KeptHeaderRoutines();
CureFamily EncodedHeaderRoutines();
CureFamily HeaderCorrections();

// The routines of a ComCureDescriptor: the first family runs before the stored bytes are read, the rest
// after.
CureFamily ComLocators();
CureFamily ScatteredStartRoutines();
CureFamily ByteCipherRoutines();
CureFamily WordCipherRoutines();
CureFamily TrailerRoutines();

}  // namespace kavalon
