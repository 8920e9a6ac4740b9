/*
 * Answers the engine's memory questions from a Machine, while allocated bytes come from the
 * program's own heap.
 */
#include "hosting/machine_memory_operations.h"

#include <new>

namespace kavalon {

std::optional<Bytes> MachineMemoryOperations::HostAllocate(uint32_t size) {
  // The machine's free far memory is the limit, even where the heap could give more.
  if (size > HostFreeFarMemory()) return std::nullopt;
  try {
    return Bytes(size);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

uint32_t MachineMemoryOperations::HostFreeFarMemory() { return machine_.TheResidents().freeFarMemory; }

RealMemory MachineMemoryOperations::HostRealMemory() { return machine_.Memory(); }

std::optional<uint16_t> MachineMemoryOperations::FirstMemoryBlock() { return machine_.FirstMemoryBlock(); }

}  // namespace kavalon
