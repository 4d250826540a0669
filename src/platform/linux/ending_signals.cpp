#include "platform/linux/ending_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <utility>

#include "platform/side_thread.h"

namespace merlix {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kSignalCount = 4;
constexpr int kSlots = 3;

// What the handler reaches; changed only with the signals blocked.
struct EndingHandler {
  void (*volatile cleanups[kSlots])() = {};
  volatile sig_atomic_t installed = 0;
  volatile sig_atomic_t caught[kSignalCount] = {};  // this handler took the signal over
  struct sigaction previous[kSignalCount] {};
};
EndingHandler gEnding;

void restorePrevious() {
  for (int i = 0; i < kSignalCount; ++i)
    if (gEnding.caught[i]) ::sigaction(kEndingSignals[i], &gEnding.previous[i], nullptr);
  for (volatile sig_atomic_t& caught : gEnding.caught) caught = 0;
  gEnding.installed = 0;
}

bool isIgnored(int sig) {
  struct sigaction current {};
  ::sigaction(sig, nullptr, &current);
  return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
}

// Ends the process with 128 + sig, whatever the handler before did: the terminal's restore
// ends it itself; a default end is the signal again, let through once the handler no longer
// blocks it; anything that returns, or an ignore put in place since, ends here.
[[noreturn]] void endBySignal(int sig, const struct sigaction& before) {
  if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN)
    before.sa_handler(sig);
  struct sigaction fallback {};
  sigemptyset(&fallback.sa_mask);
  fallback.sa_handler = SIG_DFL;
  ::sigaction(sig, &fallback, nullptr);
  // A quit has been tidied like the others: no core of it is worth keeping.
  if (sig != SIGQUIT) {
    ::raise(sig);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  }
  ::_exit(128 + sig);
}

void onEndingSignal(int sig) {
  for (int i = 0; i < kSlots; ++i) {
    void (*cleanup)() = gEnding.cleanups[i];
    gEnding.cleanups[i] = nullptr;
    if (cleanup) cleanup();
  }
  struct sigaction before {};
  before.sa_handler = SIG_DFL;
  for (int i = 0; i < kSignalCount; ++i)
    if (kEndingSignals[i] == sig && gEnding.caught[i]) before = gEnding.previous[i];
  if (gEnding.installed) restorePrevious();
  endBySignal(sig, before);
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
    // A signal ignored from the start (a job in the background, nohup) stays ignored: nothing
    // is cut back for a signal that ends nothing.
    for (int i = 0; i < kSignalCount; ++i) {
      if (isIgnored(kEndingSignals[i])) continue;
      ::sigaction(kEndingSignals[i], &action, &gEnding.previous[i]);
      gEnding.caught[i] = 1;
    }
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
