// Real-mode memory made to look as if one of the shipped data file's Test.* viruses were resident. Each is
// a text, a saved address and a handler that only returns; no interrupt leads to it.
#pragma once

#include "base/bytes.h"
#include "base/real_memory.h"

namespace kavalon {

enum class MemorySpecimen { RESIDENT, ONE_HALF, HIDDEN };

// The first two take a kilobyte from the top of conventional memory. Returns the address of the handler,
// where a far jump (EAh) stands once the specimen has been disabled.
FarPointer PlantInMemory(RealMemory memory, MemorySpecimen specimen);

// The dump of a 640 KB machine with a chain of memory blocks and the specimen, for machine.ini's `memory`.
Bytes InfectedMemoryDump(MemorySpecimen specimen = MemorySpecimen::RESIDENT);

}  // namespace kavalon
