#include "dos_scanner/system/resident_guard.h"

#include <algorithm>
#include <array>

namespace kavalon::tarnby {
namespace {

// The word at this offset of the guard's image is the offset of its state bytes, which come in this order.
constexpr int STATE_BLOCK_OFFSET = 0x2030;
constexpr std::array STATE_BYTE_ORDER = {DOS_INTERRUPT, BIOS_DISK_INTERRUPT, ABSOLUTE_WRITE_INTERRUPT};

}  // namespace

void ResidentGuard::ToggleGuardInterception(int interrupt) {
  if (residents_.guardImage) {
    FlipStateByte(*residents_.guardImage, interrupt);
  } else {
    CallGuardToggle(interrupt);
  }
}

void ResidentGuard::CallGuardToggle(int interrupt) {
  if (residents_.guardRequest && (interrupt == BIOS_DISK_INTERRUPT || interrupt == DOS_INTERRUPT)) {
    residents_.guardRequest(interrupt);
  }
}

void ResidentGuard::ToggleEveryInterception() {
  for (const int interrupt : {BIOS_DISK_INTERRUPT, DOS_INTERRUPT, ABSOLUTE_WRITE_INTERRUPT}) {
    ToggleGuardInterception(interrupt);
  }
}

void ResidentGuard::FlipStateByte(FarPointer guardImage, int interrupt) const {
  const auto* const place = std::find(STATE_BYTE_ORDER.begin(), STATE_BYTE_ORDER.end(), interrupt);
  if (place == STATE_BYTE_ORDER.end()) return;
  const FarPointer states = guardImage + memory_.PeekRealWord(guardImage + STATE_BLOCK_OFFSET);
  const FarPointer state = states + static_cast<int>(place - STATE_BYTE_ORDER.begin());
  memory_.PokeRealByte(state, memory_.PeekRealByte(state) == 0 ? 1 : 0);
}

}  // namespace kavalon::tarnby
