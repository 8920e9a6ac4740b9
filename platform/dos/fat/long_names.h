// Long names, kept in parts of 13 UTF-16 units in the slots before the short name's, the last part first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/dos/fat/fat_slot.h"

namespace kavalon {

struct LongName {
  std::string text;  // UTF-8
  size_t slotCount = 0;
};

// The one that belongs to the slot at that index of a directory. Empty unless every part is there.
LongName ReadLongName(ByteView slots, size_t index);
// The slots that go before this one.
Bytes LongNameSlots(std::string_view text, const FatSlot& owner);

}  // namespace kavalon
