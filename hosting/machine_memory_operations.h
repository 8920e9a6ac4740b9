// The engine's memory operations over a Machine.
#pragma once

#include "engine/host.h"
#include "platform/machine/machine.h"

namespace kavalon {

class MachineMemoryOperations : public MemoryOperations {
 public:
  explicit MachineMemoryOperations(Machine& machine) : machine_(machine) {}

  std::optional<Bytes> HostAllocate(uint32_t size) override;
  uint32_t HostFreeFarMemory() override;
  RealMemory HostRealMemory() override;
  std::optional<uint16_t> FirstMemoryBlock() override;

 private:
  // Held by reference and not owned, so the machine must outlive this object. The free memory
  // figure is read from it anew on each call.
  Machine& machine_;
};

}  // namespace kavalon
