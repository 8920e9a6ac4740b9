// An input is a few fields that set the scene, and then the hostile bytes. Any bytes are a valid input.
#pragma once

#include <initializer_list>

#include "base/bytes.h"
#include "engine/data/record_layouts.h"

namespace kavalon::fuzz {

// Past the end it gives zeros.
class Input {
 public:
  explicit Input(ByteView bytes) : rest_(bytes) {}

  ByteView Take(size_t count = ByteView::ALL) {
    const ByteView taken = rest_.Sub(0, count);
    rest_ = rest_.Sub(count);
    return taken;
  }
  uint8_t Byte() { return Take(1).U8(0); }
  uint16_t Word() { return Take(2).U16(0); }
  bool Flag() { return Byte() % 2 != 0; }
  template <typename Choice, size_t N>
  const Choice& OneOf(const Choice (&choices)[N]) {
    return choices[Byte() % N];
  }
  // None for a row that the loader would refuse.
  template <typename Record>
  std::optional<Record> Row() {
    return ParseRecord<Record>(Take(Record::SIZE).template Array<Record::SIZE>(0));
  }
  bool AtEnd() const { return rest_.empty(); }

 private:
  ByteView rest_;
};

// ---- For seeds

Bytes Joined(std::initializer_list<ByteView> parts);
Bytes WordOf(size_t value);
template <typename Record>
Bytes RowOf(const Record& record) {
  Bytes row;
  AppendRecord(row, record);
  return row;
}

// ---- A disk or a memory dump is too large to mutate, so an input holds only the sectors in which it differs
// from a known image, each after its number.

// The first `most` of them.
Bytes ChangedSectors(ByteView image, ByteView known, size_t most = SIZE_MAX);

struct ChangedSector {
  size_t offset;
  ByteView bytes;
};
// Takes the rest of the input. They all lie inside an image of that size.
std::vector<ChangedSector> TakeChangedSectors(Input& input, size_t imageSize);

}  // namespace kavalon::fuzz
