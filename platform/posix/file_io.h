// Whole reads and writes at a position, and opening without leaving a trace.
#pragma once

#include <cstdint>

#include "base/bytes.h"
#include "platform/posix/descriptor.h"

namespace kavalon {

// Like openat, but leaves the file's access time alone where the system allows that. errno tells a failure.
Descriptor OpenQuietly(int folder, const char* name, int flags);

// Opens for writing too, if that is wanted and the file's mode and the host allow it. The host alone would
// let root write to a file that its owner has protected.
struct MaybeWritable {
  Descriptor file;
  bool isWritable = false;
};
MaybeWritable OpenWritableIfAllowed(const char* path, bool wantsToWrite);

// The count read, short only at the end of the file; -1 with errno set.
int64_t ReadFully(int file, int64_t position, ByteSpan buffer);
inline int64_t ReadFully(const Descriptor& file, int64_t position, ByteSpan buffer) {
  return ReadFully(file.Get(), position, buffer);
}
// False with errno set.
bool WriteFully(const Descriptor& file, int64_t position, ByteView bytes);

}  // namespace kavalon
