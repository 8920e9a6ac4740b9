// Reads and writes at a position, through the host's file operations.
#pragma once

#include <cstdint>

#include "engine/host.h"

namespace kavalon {

// The count, which is short only at the end of the file, or -1.
int32_t SeekAndRead(FileOperations& files, FileHandle file, int64_t position, ByteSpan bytes);

// True when all of the bytes were transferred. A write of no bytes is not issued: under DOS it cuts the file.
bool ReadFileAt(FileOperations& files, FileHandle file, int64_t position, ByteSpan bytes);
bool WriteFileAt(FileOperations& files, FileHandle file, int64_t position, ByteView bytes);

}  // namespace kavalon
