/*
 * Puts the terminal back when a signal ends the run. Arming fills one global state with the saved
 * modes and reset strings, then installs the handlers; a handler only writes out what was
 * gathered. The active flag, cleared by whichever of restoring and disarming comes first, keeps
 * the restore from happening twice.
 */
#include "platform/linux/terminal_restore.h"

#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "platform/linux/terminal_strings.h"

namespace merlix {
namespace {

// What the handler needs, set while a terminal is open.
struct RestoreState {
  volatile sig_atomic_t active = 0;
  termios original{};
  char resetText[256] = {};
  std::size_t resetLength = 0;
};
RestoreState gRestore;

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Async-signal-safe: only write and tcsetattr.
void restoreFromSignal() {
  if (!gRestore.active) return;
  // Cleared before the write, so a second signal landing in the middle does not start the restore
  // again.
  gRestore.active = 0;
  ssize_t ignored = ::write(STDOUT_FILENO, gRestore.resetText, gRestore.resetLength);
  (void)ignored;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &gRestore.original);
}

// _exit skips exit handlers and static destructors, which are not safe inside a signal handler.
// SIGINT (2) gives status 130.
void onEndingSignal(int sig) {
  restoreFromSignal();
  ::_exit(128 + sig);
}

// The raised signal stays blocked until this handler returns, then takes its default action.
void onFatalSignal(int sig) {
  restoreFromSignal();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// A signal ignored from the start (nohup, a job in the background) is left ignored.
bool isIgnored(int sig) {
  struct sigaction current {};
  ::sigaction(sig, nullptr, &current);
  return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
}

void installHandlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = onEndingSignal;
  for (int sig : kEndingSignals)
    if (!isIgnored(sig)) sigaction(sig, &action, nullptr);
  action.sa_handler = onFatalSignal;
  action.sa_flags = SA_RESETHAND;
  for (int sig : kFatalSignals)
    if (!isIgnored(sig)) sigaction(sig, &action, nullptr);
}

// Gathered now, because the handler may not call into curses.
void appendReset(const char* capability) {
  const char* text = terminalString(capability);
  if (text == nullptr) return;
  std::size_t length = std::strlen(text);
  // A string that does not fit is left out whole, never cut: with 250 bytes held, 5 more go in, 6
  // do not.
  if (gRestore.resetLength + length >= sizeof gRestore.resetText) return;
  std::memcpy(gRestore.resetText + gRestore.resetLength, text, length);
  gRestore.resetLength += length;
}

}  // namespace

void armSignalRestore(const termios& original) {
  gRestore.original = original;
  gRestore.resetLength = 0;
  appendReset("sgr0");
  appendReset("Se");
  appendReset("cnorm");
  appendReset("rmkx");
  appendReset("rmcup");
  // Set last, once the modes and strings are complete.
  gRestore.active = 1;
  installHandlers();
}

bool disarmSignalRestore() {
  if (!gRestore.active) return false;
  gRestore.active = 0;
  return true;
}

void endForLostTerminal() {
  restoreFromSignal();
  ::_exit(128 + SIGHUP);
}

void removeSignalHandlers() {
  // Signals found ignored got no handler, and stay ignored here too.
  for (int sig : kEndingSignals)
    if (!isIgnored(sig)) ::signal(sig, SIG_DFL);
  for (int sig : kFatalSignals)
    if (!isIgnored(sig)) ::signal(sig, SIG_DFL);
}

}  // namespace merlix
