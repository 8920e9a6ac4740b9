/*
 * Collects the specimens of all the makers into one list, and picks one of them by its id.
 */
#include "tests/support/cures/cure_specimens.h"

#include <random>
#include <stdexcept>

#include "tests/support/cures/layout.h"

namespace kavalon {

std::vector<CureSpecimen> CureSpecimens(HostSize size) {
  specimens::Collection all(size);
  specimens::AddWholeCures(all);
  specimens::AddKeptHeaders(all);
  specimens::AddEncodedHeaders(all);
  specimens::AddPlainStarts(all);
  specimens::AddEncodedStarts(all);
  return all.Finish();
}

CureSpecimen CureSpecimenFor(uint16_t id) {
  for (const CureSpecimen& specimen : CureSpecimens()) {
    if (specimen.id == id) return specimen;
  }
  throw std::out_of_range("no specimen has this id");
}

Bytes Noise(size_t length, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes noise(length);
  // Each step writes four bytes, so the length must be a multiple of four. The same seed gives the
  // same noise.
  for (size_t at = 0; at < length; at += 4) ByteSpan(noise).SetU32(at, random());
  return noise;
}

}  // namespace kavalon
