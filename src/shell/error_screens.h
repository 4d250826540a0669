#pragma once
// The screens of the error trap (runShell, shell/main_flow.cpp): the printer messages, after
// which the failed output is tried again, and the report that ends the run.
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

namespace merlix {

// For 24 (not answering) and 27 (out of paper): the message at the top left, a key, the
// title screen; then the caller repeats the output. Escape at the message throws
// OutputAbandoned instead, so a printer that never comes back cannot hold the user for ever.
// The rows below the message say why, when the reason is known, and what Escape does.
// Every other printer failure the user can mend (a printer device they may not write to)
// gets the message of 24.
void printerTrap(Console& console, int errorNumber, std::string_view reason = {});

// The rows under the printer message: the reason and that Escape gives the worksheet up, on
// one row when both fit in 80 columns; else the whole reason, broken at blanks, then Escape's
// row. When no printer was found at all, how to print into a PDF file instead comes before
// Escape's row.
std::vector<std::string> printerTrapHelp(std::string_view reason);

// The numbered report of a failure the program cannot recover from; waits for a key.
void showErrorReport(Console& console, int errorNumber);

}  // namespace merlix
