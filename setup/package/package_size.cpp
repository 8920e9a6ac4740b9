#include "setup/package/package_size.h"

namespace kavalon::setup {
namespace {

struct Stamp {
  std::array<uint8_t, PACKAGE_SIZE_MARKER.size()> marker;
  uint32_t packageSize;
};

// Volatile, or the compiler would answer with the zero that it sees here.
const volatile Stamp STAMP = {PACKAGE_SIZE_MARKER, 0};

}  // namespace

uint32_t StampedPackageSize() { return STAMP.packageSize; }

}  // namespace kavalon::setup
