#include "platform/linux/live_output.h"

#include <unistd.h>

#include <atomic>

#include "platform/linux/ending_signals.h"

namespace merlix {
namespace {

// The state the signal handler reaches; the descriptor is changed only with the signals
// blocked, the length is a lock-free atomic the handler may read at any time.
struct LiveOutput {
  volatile sig_atomic_t armed = 0;
  int fd = -1;
  std::atomic<std::int64_t> wholeLength{0};
};
static_assert(std::atomic<std::int64_t>::is_always_lock_free);
LiveOutput gLive;

// Async-signal-safe: ftruncate only.
void cutBack() {
  if (!gLive.armed) return;
  gLive.armed = 0;
  // Nothing more can be done in a signal handler when the cut fails.
  [[maybe_unused]] const int cutStatus = ::ftruncate(gLive.fd, static_cast<off_t>(gLive.wholeLength.load()));
}

}  // namespace

void armOutput(int fd, std::int64_t wholeLength) {
  // Armed already (a printer file arms it for every job of a run): nothing to change, and no
  // two system calls to block the signals for that. A handler only ever clears it.
  if (gLive.armed) return;
  BlockedEndingSignals blocked;
  if (gLive.armed) return;
  gLive.fd = fd;
  gLive.wholeLength.store(wholeLength);
  gLive.armed = 1;
  setEndingCleanup(EndingCleanup::Output, cutBack);
}

void keepWholeLength(int fd, std::int64_t wholeLength) {
  if (gLive.armed && gLive.fd == fd) gLive.wholeLength.store(wholeLength);
}

void releaseOutput(int fd) {
  BlockedEndingSignals blocked;
  if (!gLive.armed || gLive.fd != fd) return;
  gLive.armed = 0;
  setEndingCleanup(EndingCleanup::Output, nullptr);
}

}  // namespace merlix
