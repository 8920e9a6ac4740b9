/*
 * Opens host files and moves whole buffers at explicit positions. Reads and writes go on after a
 * partial transfer or an interrupting signal, and leave the descriptor's own offset alone.
 */
#include "platform/posix/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace kavalon {
namespace {

// The umask takes away what the user does not want to give.
constexpr mode_t NEW_FILE_MODE = 0666;

}  // namespace

Descriptor OpenQuietly(int folder, const char* name, int flags) {
  // Programs started later do not inherit the descriptor, and opening a terminal does not make it
  // the controlling one.
  flags |= O_CLOEXEC | O_NOCTTY;
  int number = openat(folder, name, flags | O_NOATIME, NEW_FILE_MODE);
  // Only a file's owner may ask for that.
  if (number < 0 && errno == EPERM) number = openat(folder, name, flags, NEW_FILE_MODE);
  return Descriptor(number);
}

MaybeWritable OpenWritableIfAllowed(const char* path, bool wantsToWrite) {
  struct stat status {};
  // One write bit is enough, whoever it is for; the open itself then decides for this user. If it
  // is refused, the file is still opened for reading.
  if (wantsToWrite && stat(path, &status) == 0 && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) {
    if (Descriptor file = OpenQuietly(AT_FDCWD, path, O_RDWR)) return {std::move(file), true};
  }
  return {OpenQuietly(AT_FDCWD, path, O_RDONLY), false};
}

int64_t ReadFully(int file, int64_t position, ByteSpan buffer) {
  size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t count = pread(file, buffer.data() + done, buffer.size() - done, position + done);
    // Zero means the end of the file, and the count so far is returned.
    if (count == 0) break;
    if (count < 0 && errno != EINTR) return -1;
    if (count > 0) done += count;
  }
  return static_cast<int64_t>(done);
}

bool WriteFully(const Descriptor& file, int64_t position, ByteView bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = pwrite(file.Get(), bytes.data() + done, bytes.size() - done, position + done);
    if (count < 0 && errno != EINTR) return false;
    if (count > 0) done += count;
  }
  return true;
}

}  // namespace kavalon
