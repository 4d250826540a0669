#include "platform/linux/live_temporary.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace merlix {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The state a signal handler must reach; written only with the signals blocked.
struct LiveTemporary {
  volatile sig_atomic_t held = 0;
  int directoryFd = -1;
  char name[64] = {};
  struct sigaction previous[3]{};
};
LiveTemporary gLive;

void restorePrevious() {
  for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &gLive.previous[i], nullptr);
}

// Async-signal-safe: unlinkat, sigaction and raise only. The signal, blocked while this runs,
// is raised again and reaches the handler that was there before once this one returns.
void onEndingSignal(int sig) {
  if (gLive.held) {
    gLive.held = 0;
    ::unlinkat(gLive.directoryFd, gLive.name, 0);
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

void holdTemporary(int directoryFd, const char* name) {
  BlockedEndingSignals blocked;
  if (gLive.held) return;  // one replacement at a time
  gLive.directoryFd = directoryFd;
  std::strncpy(gLive.name, name, sizeof gLive.name - 1);
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = onEndingSignal;
  for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &action, &gLive.previous[i]);
  gLive.held = 1;
}

void releaseTemporary() {
  BlockedEndingSignals blocked;
  if (!gLive.held) return;
  gLive.held = 0;
  restorePrevious();
}

}  // namespace merlix
