/*
 * Keeps one static record of what an ending signal must delete: a replacement's temporary file,
 * and a spool directory with its files. The arm calls fill the record and register a cleanup; the
 * release calls clear the flag and withdraw it, deleting nothing themselves. Each half has its own
 * flag, so either can be armed without the other.
 */
#include "platform/linux/live_temporary.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/linux/ending_signals.h"

namespace merlix {
namespace {

// The state the signal handler reaches; written only with the signals blocked.
struct LiveTemporary {
  volatile sig_atomic_t armed = 0;
  // Borrowed, like the spool's descriptors: nothing here closes it, and it must stay open while
  // armed.
  int directoryFd = -1;
  char name[64] = {};
  volatile sig_atomic_t spoolArmed = 0;
  int spoolParentFd = -1;
  int spoolFd = -1;
  char spoolName[64] = {};
  char spoolFiles[kSpoolFiles][64] = {};
};
LiveTemporary gLive;

// Async-signal-safe: unlinkat only.
void removeTemporary() {
  if (!gLive.armed) return;
  gLive.armed = 0;
  ::unlinkat(gLive.directoryFd, gLive.name, 0);
}

void removeSpool() {
  if (!gLive.spoolArmed) return;
  gLive.spoolArmed = 0;
  // The files go first, since AT_REMOVEDIR removes only an empty directory.
  for (const char* file : gLive.spoolFiles)
    if (file[0] != '\0') ::unlinkat(gLive.spoolFd, file, 0);
  ::unlinkat(gLive.spoolParentFd, gLive.spoolName, AT_REMOVEDIR);
}

void copyName(char (&to)[64], const char* name) {
  std::strncpy(to, name, sizeof to - 1);
  // strncpy writes no terminator when the name has 63 bytes or more.
  to[sizeof to - 1] = '\0';
}

}  // namespace

void armTemporary(int directoryFd, const char* name) {
  BlockedEndingSignals blocked;
  if (gLive.armed) return;  // one replacement at a time
  gLive.directoryFd = directoryFd;
  copyName(gLive.name, name);
  gLive.armed = 1;
  setEndingCleanup(EndingCleanup::Temporary, removeTemporary);
}

void releaseTemporary() {
  BlockedEndingSignals blocked;
  if (!gLive.armed) return;
  gLive.armed = 0;
  setEndingCleanup(EndingCleanup::Temporary, nullptr);
}

bool armSpoolDirectory(int parentFd, const char* name, int directoryFd) {
  BlockedEndingSignals blocked;
  if (gLive.spoolArmed) return false;
  gLive.spoolParentFd = parentFd;
  gLive.spoolFd = directoryFd;
  copyName(gLive.spoolName, name);
  // Blanks names left by an earlier spool, so removeSpool skips slots not yet filled.
  for (char(&file)[64] : gLive.spoolFiles) file[0] = '\0';
  gLive.spoolArmed = 1;
  setEndingCleanup(EndingCleanup::Spool, removeSpool);
  return true;
}

// Call it after armSpoolDirectory, which blanks the slots.
void armSpoolFile(int slot, const char* name) {
  BlockedEndingSignals blocked;
  if (slot < 0 || slot >= kSpoolFiles) return;
  copyName(gLive.spoolFiles[slot], name);
}

void releaseSpoolDirectory() {
  BlockedEndingSignals blocked;
  if (!gLive.spoolArmed) return;
  gLive.spoolArmed = 0;
  setEndingCleanup(EndingCleanup::Spool, nullptr);
}

}  // namespace merlix
