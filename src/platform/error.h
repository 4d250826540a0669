#pragma once
// The one failure type of the program. Every failing file, device or printer operation
// throws it with the program's error number; the shell's error trap is the one place that
// catches it (printer numbers 24 and 27 are retried, the rest end the run with a report).
#include <string>

namespace merlix {

enum ErrorNumber : int {
  kBadArgument = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kDeviceTimeout = 24,  // the printer does not answer
  kDeviceFault = 25,
  kOutOfPaper = 27,
  kBadFileName = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadRecordNumber = 63,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kPathAccessError = 75,
  kPathNotFound = 76,
};

struct MerlixError {
  int number = 0;
  std::string detail;  // for the batch mode's message and for debugging; never shown on the report
};

[[noreturn]] inline void fail(int number, std::string detail = {}) { throw MerlixError{number, std::move(detail)}; }

// Maps an errno value of a failed file operation to the program's error number.
int errorNumberForErrno(int err);

// A short text for an error number, and the one-line report of a failure for standard error:
// "merlix: error 62: input past the end of a file (detail)".
std::string errorText(int number);
std::string errorLine(const MerlixError& error);

// Thrown when the user abandons a worksheet at a printer message (Escape): the shell goes
// back to the starting individual menu.
struct OutputAbandoned {};

}  // namespace merlix
