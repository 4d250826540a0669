#pragma once
// Where the worksheets go: the output menu and the output file prompt.
#include "shell/shell_state.h"

namespace merlix {

// Gives Starting (screen or file chosen), PrinterSettings, Location or Exit.
Step runOutputMenu(ShellState& state);
// Asks for the output file and sets outputFileName and outputFilePath; target File.
void promptOutputFile(ShellState& state);

}  // namespace merlix
