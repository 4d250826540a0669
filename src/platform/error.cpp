#include "platform/error.h"

#include <cerrno>

namespace merlix {

int errorNumberForErrno(int err) {
  switch (err) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return kPermissionDenied;
    case ENOSPC:
    case EDQUOT: return kDiskFull;
    case ENAMETOOLONG:
    case EINVAL: return kBadFileName;
    case EMFILE:
    case ENFILE: return 67;
    case EISDIR: return kPathAccessError;
    case ENXIO:
    case ENODEV: return 68;
    default: return kDeviceIoError;
  }
}

}  // namespace merlix
