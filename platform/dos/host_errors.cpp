/*
 * Maps errno to the nearest DOS error, with refused access for whatever has no closer match.
 */
#include "platform/dos/host_errors.h"

#include <cerrno>

namespace kavalon {

// Must come directly after the failed call, before another one can change errno.
DosError LastHostError(DosError fault) {
  switch (errno) {
    case ENOENT:
    case ELOOP: return DosError::FILE_NOT_FOUND;
    case ENOTDIR: return DosError::PATH_NOT_FOUND;
    case EEXIST: return DosError::ALREADY_EXISTS;
    case ENOTEMPTY: return DosError::DIRECTORY_NOT_EMPTY;
    case EXDEV: return DosError::NOT_SAME_DEVICE;
    case ENAMETOOLONG:
    case EILSEQ: return DosError::INVALID_NAME;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DosError::DISK_FULL;
    case EIO: return fault;
    default: return DosError::ACCESS_DENIED;
  }
}

}  // namespace kavalon
