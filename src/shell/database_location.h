#pragma once
// Choosing the database directory and checking it: the directory must exist and hold
// NAME2.DAT; then its MERLIX.CFG is loaded and the record counts are read.
#include "shell/shell_state.h"

namespace merlix {

// The location menu (and the typed path); gives Check, or Exit for "0.  Return to System".
Step runLocationMenu(ShellState& state);
// Checks state.databasePath; gives Output when it passed, Location after a failure screen.
Step checkLocation(ShellState& state);

}  // namespace merlix
