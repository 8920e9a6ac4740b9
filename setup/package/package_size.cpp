#include "setup/package/package_size.h"

#include <array>

namespace kavalon::setup {
namespace {

using Marker = std::array<char, 16>;
constexpr Marker MARKER = {"<package size>!"};

// A program file has lone copies of the marker too, among its constants and its debugging information.
struct Stamp {
  Marker opening;
  uint32_t packageSize;
  Marker closing;
};

// Volatile, or the compiler would answer with the zero that it sees here.
const volatile Stamp STAMP = {MARKER, 0, MARKER};

}  // namespace

uint32_t StampedPackageSize() { return STAMP.packageSize; }

std::optional<size_t> FindPackageSize(std::string_view programFile) {
  const std::string_view marker(MARKER.data(), MARKER.size());
  std::optional<size_t> place;
  for (size_t start = programFile.find(marker); start != std::string_view::npos;) {
    const size_t next = programFile.find(marker, start + 1);
    if (next == start + offsetof(Stamp, closing)) {
      if (place) return std::nullopt;
      place = start + offsetof(Stamp, packageSize);
    }
    start = next;
  }
  return place;
}

}  // namespace kavalon::setup
