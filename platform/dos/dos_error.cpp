/*
 * Folds a host errno into the few codes DOS programs know; ENOENT alone depends on the caller,
 * through missing.
 */
#include "platform/dos/dos_error.h"

#include <cerrno>

namespace pc {

DosError DosErrorFromHost(int host_errno, DosError missing) {
  switch (host_errno) {
    // Zero maps to None, so a successful host call can be passed through as well.
    case 0: return DosError::None;
    case ENOENT: return missing;
    case ENOTDIR:
    case ENAMETOOLONG: return DosError::PathNotFound;
    case EMFILE:
    case ENFILE: return DosError::TooManyOpenFiles;
    case EBADF: return DosError::InvalidHandle;
    case EXDEV: return DosError::NotSameDevice;
    case EBUSY: return DosError::CurrentDirectory;
    default: return DosError::AccessDenied;  // EACCES, EPERM, EROFS, EEXIST, ELOOP, ENOSPC...
  }
}

}  // namespace pc
