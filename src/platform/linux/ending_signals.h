#pragma once
// The one handler of SIGINT, SIGTERM, SIGHUP and SIGQUIT for what a run leaves half done: the
// live output cut back to its whole worksheets, the live temporary and the PDF spool removed.
// Each of them sets its cleanup in a slot of its own; while any slot is set the handler is in
// place for every one of the signals that was not ignored, runs every cleanup that is set, puts
// back the handlers that were there before and ends the process with 128+n (through the
// terminal's restore, when that was there). A signal ignored when the handler is put in place
// stays ignored. A cleanup runs in the handler: it may only make async-signal-safe calls.
#include <signal.h>

namespace merlix {

enum class EndingCleanup { Output, Temporary, Spool };

// A cleanup set (or, as nullptr, cleared) in its slot. Call with the signals blocked.
void setEndingCleanup(EndingCleanup slot, void (*cleanup)());

// The ending signals blocked for as long as it lives, so that what a cleanup reads is never
// seen half changed.
class BlockedEndingSignals {
 public:
  BlockedEndingSignals();
  ~BlockedEndingSignals();
  BlockedEndingSignals(const BlockedEndingSignals&) = delete;
  BlockedEndingSignals& operator=(const BlockedEndingSignals&) = delete;

 private:
  sigset_t old_;
};

}  // namespace merlix
