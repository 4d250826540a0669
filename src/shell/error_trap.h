#pragma once
// The two faces of the error trap: the printer messages, after which the failed output is
// tried again, and the report that ends the run.
#include "platform/terminal.h"

namespace merlix {

// For 24 (not answering) and 27 (out of paper): the message at the top left, a key, the
// title screen; then the caller repeats the output. Escape at the message throws
// OutputAbandoned instead, so a printer that never comes back cannot hold the user for ever.
void printerTrap(Console& console, int errorNumber);

// The numbered report of a failure the program cannot recover from; waits for a key.
void showErrorReport(Console& console, int errorNumber);

}  // namespace merlix
