// Where a boot sector keeps the measures of its volume.
#pragma once

#include <cstddef>

namespace kavalon::parameter_block {

constexpr size_t SECTOR_LENGTH = 0x0B;
constexpr size_t CLUSTER_SECTORS = 0x0D;
constexpr size_t RESERVED_SECTORS = 0x0E;
constexpr size_t TABLE_COUNT = 0x10;
constexpr size_t ROOT_ENTRIES = 0x11;
constexpr size_t SECTOR_COUNT = 0x13;
constexpr size_t MEDIA_BYTE = 0x15;
constexpr size_t TABLE_SECTORS = 0x16;
constexpr size_t TRACK_SECTORS = 0x18;
constexpr size_t HEADS = 0x1A;
constexpr size_t LARGE_SECTOR_COUNT = 0x20;

}  // namespace kavalon::parameter_block
