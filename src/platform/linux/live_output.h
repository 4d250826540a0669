#pragma once
// The one output file a run is writing, known to the handlers of SIGINT, SIGTERM and SIGHUP so
// that an interrupted run leaves whole worksheets only: while an output is armed these handlers
// cut the file back to the length it had at the end of its last whole worksheet and hand the
// signal on to what was there before (the terminal's restore, or the default end with 128+n).
// SIGKILL cannot be caught: it leaves the file as far as it was written.
#include <cstdint>

namespace merlix {

// The regular file open as fd becomes the live output; its first wholeLength bytes are whole.
// One output at a time: a second one is not armed.
void armOutput(int fd, std::int64_t wholeLength);
// The live output (when fd is it) has now wholeLength whole bytes.
void keepWholeLength(int fd, std::int64_t wholeLength);
// The output is closed or cut back for good: the handlers before it come back.
void releaseOutput(int fd);

}  // namespace merlix
