// libfuse, at the version of its interface that this folder is written for.
#pragma once

#define FUSE_USE_VERSION 35

#include <fcntl.h>
#include <fuse.h>
#include <fuse_lowlevel.h>

#include <cstdint>

namespace kavalon::vmm {

// The kernel has only so many closes and read-aheads under way at once, a dozen unless told otherwise.
// Closes that wait in the hook must not use them up.
inline void AllowManyBackgroundRequests(fuse_conn_info& connection) {
  connection.max_background = connection.congestion_threshold = UINT16_MAX;
}

inline pid_t ThreadOf(fuse_req_t request) { return fuse_req_ctx(request)->pid; }

// The kernel tells of a signal to a program that waits for a request. Until the request is answered, not even
// SIGKILL ends the program.
inline bool IsInterrupted(fuse_req_t request) { return fuse_req_interrupted(request) != 0; }

// The offset of such a write is the length that the kernel last saw, which a cure may have changed since.
inline bool IsAppending(const fuse_file_info& write) {
  return (write.flags & O_APPEND) != 0 && write.writepage == 0;
}

inline bool IsReadOnlyOpen(int flags) {
  constexpr int FOR_EXECUTION = 0x20;  // the kernel's FMODE_EXEC
  return (flags & O_ACCMODE) == O_RDONLY && (flags & (FOR_EXECUTION | O_TRUNC)) == 0;
}

}  // namespace kavalon::vmm
