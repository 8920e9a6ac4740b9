// Setup's search for resident viruses. It disables them as the DOS scanner does, but does not trust the
// BIOS's memory size, and so looks in more places.
#pragma once

#include "engine/data/tables.h"
#include "engine/host.h"
#include "engine/memory/memory_scan.h"

namespace kavalon::setup {

struct MemoryFindings {
  bool oneHalfInMemory = false;
};

// The tables' signatures are not masked.
MemoryFindings SetupMemoryScan(MemoryOperations& memory, const MemoryVirusTables& tables,
                               const MemoryVirusCallback& report);

}  // namespace kavalon::setup
