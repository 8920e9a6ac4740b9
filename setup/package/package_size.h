// The size of the whole package, setup included. It is known only once setup has been linked, so the
// packaging step (tools/package_stamper) writes it into the finished program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kavalon::setup {

// 0 in a program that has not been packaged.
uint32_t StampedPackageSize();

// Where setup's program file keeps the size, a little-endian 32-bit number. None unless there is exactly one
// such place.
std::optional<size_t> FindPackageSize(std::string_view programFile);

}  // namespace kavalon::setup
