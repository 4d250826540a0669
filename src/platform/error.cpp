/*
 * Translates failures in two steps: a host errno becomes one of the program's error numbers, and a
 * number becomes words for the user. The steps meet in MerlixError, whose number errorLine passes
 * to errorText before adding the detail. Nothing here throws a MerlixError or keeps state.
 */
#include "platform/error.h"

#include <cerrno>

#include "platform/ascii_text.h"

namespace merlix {

// Several causes share a number, so the errno cannot be recovered from the result. A value not
// listed, 0 included, gives kDeviceIoError.
int errorNumberForErrno(int err) {
  switch (err) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case ENAMETOOLONG:
    case EINVAL: return kBadFileName;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    case EISDIR:
    case ELOOP: return kPathAccessError;
    case ENXIO:
    case ENODEV: return kDeviceUnavailable;
    default: return kDeviceIoError;
  }
}

// Covers 14, 55, 64, 71 and 72 too, which have no ErrorNumber name. A new enumerator needs a case
// here, or it reads "unexpected error".
std::string errorText(int number) {
  switch (number) {
    case 5: return "argument out of range";
    case 6: return "overflow";
    case 7: return "out of memory";
    case 14: return "out of text space";
    case 24: return "the printer does not answer";
    case 25: return "device fault";
    case 27: return "the printer is out of paper";
    case 52: return "bad file name or number";
    case 53: return "file not found";
    case 54: return "bad file mode";
    case 55: return "file already open";
    case 57: return "device input/output error";
    case 61: return "disk full";
    case 62: return "input past the end of a file";
    case 63: return "bad record number";
    case 64: return "bad file name";
    case 67: return "too many files";
    case 68: return "device unavailable";
    case 70: return "permission denied";
    case 71: return "disk not ready";
    case 72: return "disk media error";
    case 75: return "path or file access error";
    case 76: return "path not found";
    default: return "unexpected error";
  }
}

std::string errorLine(const MerlixError& error) {
  std::string line = "merlix: error " + std::to_string(error.number) + ": " + errorText(error.number);
  // Without detail the brackets go too: 61 gives "merlix: error 61: disk full".
  if (!error.detail.empty()) line += " (" + visibleText(error.detail) + ")";
  return line;
}

}  // namespace merlix
