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
  volatile sig_atomic_t spoolHeld = 0;
  int spoolParentFd = -1;
  int spoolFd = -1;
  char spoolName[64] = {};
  char spoolFiles[kSpoolFiles][64] = {};
  volatile sig_atomic_t installed = 0;
  struct sigaction previous[3]{};
};
LiveTemporary gLive;

void restorePrevious() {
  for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &gLive.previous[i], nullptr);
  gLive.installed = 0;
}

void removeSpool() {
  gLive.spoolHeld = 0;
  for (const char* file : gLive.spoolFiles)
    if (file[0] != '\0') ::unlinkat(gLive.spoolFd, file, 0);
  ::unlinkat(gLive.spoolParentFd, gLive.spoolName, AT_REMOVEDIR);
}

// Async-signal-safe: unlinkat, sigaction and raise only. The signal, blocked while this runs,
// is raised again and reaches the handler that was there before once this one returns.
void onEndingSignal(int sig) {
  if (gLive.held) {
    gLive.held = 0;
    ::unlinkat(gLive.directoryFd, gLive.name, 0);
  }
  if (gLive.spoolHeld) removeSpool();
  if (gLive.installed) restorePrevious();
  ::raise(sig);
}

void install() {
  if (gLive.installed) return;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = onEndingSignal;
  for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &action, &gLive.previous[i]);
  gLive.installed = 1;
}

void uninstallWhenIdle() {
  if (!gLive.held && !gLive.spoolHeld && gLive.installed) restorePrevious();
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

void copyName(char (&to)[64], const char* name) {
  std::strncpy(to, name, sizeof to - 1);
  to[sizeof to - 1] = '\0';
}

}  // namespace

void holdTemporary(int directoryFd, const char* name) {
  BlockedEndingSignals blocked;
  if (gLive.held) return;  // one replacement at a time
  gLive.directoryFd = directoryFd;
  copyName(gLive.name, name);
  install();
  gLive.held = 1;
}

void releaseTemporary() {
  BlockedEndingSignals blocked;
  if (!gLive.held) return;
  gLive.held = 0;
  uninstallWhenIdle();
}

bool holdSpoolDirectory(int parentFd, const char* name, int directoryFd) {
  BlockedEndingSignals blocked;
  if (gLive.spoolHeld) return false;
  gLive.spoolParentFd = parentFd;
  gLive.spoolFd = directoryFd;
  copyName(gLive.spoolName, name);
  for (char(&file)[64] : gLive.spoolFiles) file[0] = '\0';
  install();
  gLive.spoolHeld = 1;
  return true;
}

void holdSpoolFile(int slot, const char* name) {
  BlockedEndingSignals blocked;
  if (slot < 0 || slot >= kSpoolFiles) return;
  copyName(gLive.spoolFiles[slot], name);
}

void releaseSpoolDirectory() {
  BlockedEndingSignals blocked;
  if (!gLive.spoolHeld) return;
  gLive.spoolHeld = 0;
  uninstallWhenIdle();
}

}  // namespace merlix
