// What the engine and the DOS layer both say about files.
#pragma once

#include <cstdint>

namespace kavalon {

using FileHandle = int;
constexpr FileHandle NO_FILE = -1;

enum class FileAccess { READ, READ_WRITE };

// Cure records store these numbers.
enum class SeekOrigin : uint8_t { START = 0, CURRENT = 1, END = 2 };

using FileAttributes = uint8_t;
constexpr FileAttributes ATTRIBUTE_NORMAL = 0x00;
constexpr FileAttributes ATTRIBUTE_READ_ONLY = 0x01;
constexpr FileAttributes ATTRIBUTE_HIDDEN = 0x02;
constexpr FileAttributes ATTRIBUTE_SYSTEM = 0x04;
constexpr FileAttributes ATTRIBUTE_VOLUME_LABEL = 0x08;
constexpr FileAttributes ATTRIBUTE_DIRECTORY = 0x10;
constexpr FileAttributes ATTRIBUTE_ARCHIVE = 0x20;

}  // namespace kavalon
