/*
 * Packs numbers and sectors into seeds and reads changed sectors back, each as a 16-bit sector
 * number followed by the sector's bytes.
 */
#include "tests/fuzz/harness/input.h"

#include "base/disk_types.h"

namespace kavalon::fuzz {

Bytes Joined(std::initializer_list<ByteView> parts) {
  Bytes joined;
  for (const ByteView part : parts) Append(joined, part);
  return joined;
}

Bytes WordOf(size_t value) {
  Bytes word;
  AppendU16(word, value);
  return word;
}

Bytes ChangedSectors(ByteView image, ByteView known, size_t most) {
  Bytes changes;
  for (size_t at = 0; at < image.size() && most > 0; at += SECTOR_SIZE) {
    const ByteView sector = image.Sub(at, SECTOR_SIZE);
    if (known.Matches(at, sector)) continue;
    Append(changes, Joined({WordOf(at / SECTOR_SIZE), sector}));
    --most;
  }
  return changes;
}

std::vector<ChangedSector> TakeChangedSectors(Input& input, size_t imageSize) {
  const size_t sectorCount = imageSize / SECTOR_SIZE;
  std::vector<ChangedSector> changes;
  // The first test keeps the remainder below from dividing by zero. Numbers past the end wrap:
  // with 720 sectors, 725 gives sector 5.
  while (sectorCount > 0 && !input.AtEnd())
    changes.push_back({input.Word() % sectorCount * SECTOR_SIZE, input.Take(SECTOR_SIZE)});
  return changes;
}

}  // namespace kavalon::fuzz
