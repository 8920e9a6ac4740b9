// The size of the whole package, setup included. It is known only once setup has been linked, so the
// packaging step (tools/package_stamper) writes it into the finished program.
#pragma once

#include <array>
#include <cstdint>

namespace kavalon::setup {

// In the program's file the size follows these bytes, as a little-endian 32-bit number.
// Inline, so that an unoptimised build holds no second copy of them.
inline constexpr std::array<uint8_t, 16> PACKAGE_SIZE_MARKER = {'P', 'a', 'c', 'k', 'a',  'g',  'e',  ' ',
                                                                's', 'i', 'z', 'e', 0xC4, 0x1D, 0x7B, 0xE9};

// 0 in a program that has not been packaged.
uint32_t StampedPackageSize();

}  // namespace kavalon::setup
