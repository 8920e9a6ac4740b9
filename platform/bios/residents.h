// What else is in a machine's memory. A real run has no resident programs and ample far memory; a test
// can change both.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "base/real_memory.h"

namespace kavalon {

struct Residents {
  // A guard that keeps its state in bytes of its resident image: where that image starts.
  std::optional<FarPointer> guardImage;
  // A guard that answers a private request instead: it gets the number of the interrupt used.
  std::function<void(int interrupt)> guardRequest;
  // What the DOS resident monitor answers to its presence call.
  std::optional<FarPointer> dosMonitorControlBlock;

  uint32_t freeFarMemory = UINT32_MAX;
};

}  // namespace kavalon
