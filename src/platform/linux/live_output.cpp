#include "platform/linux/live_output.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace merlix {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The state a signal handler must reach; the descriptor and the handlers are changed only with
// the signals blocked, the length is a lock-free atomic the handler may read at any time.
struct LiveOutput {
  volatile sig_atomic_t held = 0;
  int fd = -1;
  std::atomic<std::int64_t> wholeLength{0};
  struct sigaction previous[3]{};
};
static_assert(std::atomic<std::int64_t>::is_always_lock_free);
LiveOutput gLive;

void restorePrevious() {
  for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &gLive.previous[i], nullptr);
}

// Async-signal-safe: ftruncate, sigaction and raise only. The signal, blocked while this runs,
// is raised again and reaches the handler that was there before once this one returns.
void onEndingSignal(int sig) {
  if (gLive.held) {
    gLive.held = 0;
    static_cast<void>(::ftruncate(gLive.fd, static_cast<off_t>(gLive.wholeLength.load())));
    restorePrevious();
  }
  ::raise(sig);
}

class BlockedEndingSignals {
 public:
  BlockedEndingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kEndingSignals) sigaddset(&set, sig);
    ::sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~BlockedEndingSignals() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
  BlockedEndingSignals(const BlockedEndingSignals&) = delete;
  BlockedEndingSignals& operator=(const BlockedEndingSignals&) = delete;

 private:
  sigset_t old_;
};

}  // namespace

void holdOutput(int fd, std::int64_t wholeLength) {
  // Held already (a printer file holds it for every job of a run): nothing to change, and no
  // two system calls to block the signals for that. A handler only ever clears it.
  if (gLive.held) return;
  BlockedEndingSignals blocked;
  if (gLive.held) return;
  gLive.fd = fd;
  gLive.wholeLength.store(wholeLength);
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = onEndingSignal;
  for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &action, &gLive.previous[i]);
  gLive.held = 1;
}

void keepWholeLength(int fd, std::int64_t wholeLength) {
  if (gLive.held && gLive.fd == fd) gLive.wholeLength.store(wholeLength);
}

void releaseOutput(int fd) {
  BlockedEndingSignals blocked;
  if (!gLive.held || gLive.fd != fd) return;
  gLive.held = 0;
  restorePrevious();
}

}  // namespace merlix
