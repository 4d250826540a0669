#include "platform/linux/ending_signals.h"

#include <pthread.h>

#include <utility>

#include "platform/side_thread.h"

namespace merlix {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSlots = 3;

// What the handler reaches; changed only with the signals blocked.
struct EndingHandler {
  void (*volatile cleanups[kSlots])() = {};
  volatile sig_atomic_t installed = 0;
  struct sigaction previous[3]{};
};
EndingHandler gEnding;

void restorePrevious() {
  for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &gEnding.previous[i], nullptr);
  gEnding.installed = 0;
}

// The signal, blocked while this runs, is raised again and reaches the handler that was there
// before once this one returns.
void onEndingSignal(int sig) {
  for (int i = 0; i < kSlots; ++i) {
    void (*cleanup)() = gEnding.cleanups[i];
    gEnding.cleanups[i] = nullptr;
    if (cleanup) cleanup();
  }
  if (gEnding.installed) restorePrevious();
  ::raise(sig);
}

}  // namespace

void setEndingCleanup(EndingCleanup slot, void (*cleanup)()) {
  gEnding.cleanups[static_cast<int>(slot)] = cleanup;
  bool any = false;
  for (int i = 0; i < kSlots; ++i) any = any || gEnding.cleanups[i] != nullptr;
  if (any && !gEnding.installed) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = onEndingSignal;
    for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &action, &gEnding.previous[i]);
    gEnding.installed = 1;
  } else if (!any && gEnding.installed) {
    restorePrevious();
  }
}

BlockedEndingSignals::BlockedEndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  ::sigprocmask(SIG_BLOCK, &set, &old_);
}

BlockedEndingSignals::~BlockedEndingSignals() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }

std::thread startSideThread(std::function<void()> work) {
  // A new thread starts with the mask of the thread that makes it.
  sigset_t set;
  sigset_t old;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  ::pthread_sigmask(SIG_BLOCK, &set, &old);
  try {
    std::thread thread(std::move(work));
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return thread;
  } catch (...) {
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    throw;
  }
}

}  // namespace merlix
