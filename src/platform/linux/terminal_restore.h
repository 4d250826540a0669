#pragma once
// Putting the terminal back when a signal ends the program: Ctrl+C, a hang-up or a kill, and
// the crash signals. The handler writes the terminal's own reset strings and the modes found
// at start, then ends the run as the signal would (status 128 + the signal for the ending
// ones; the crash signals are raised again with their default action). The one process-wide
// state of the platform, because a signal handler cannot reach the terminal object.
#include <termios.h>

namespace merlix {

// Arms the restore for the terminal curses has just opened: remembers original, gathers the
// reset strings of its description, installs the handlers.
void armSignalRestore(const termios& original);
// Disarms it, so a signal no longer touches the terminal; gives whether it was armed, so the
// terminal is put back once only.
bool disarmSignalRestore();
// Ends the program as a hang-up does (the terminal put back, status 129) without a signal, so
// that a hang-up blocked or ignored cannot keep it going once its terminal is gone.
[[noreturn]] void endForLostTerminal();
// Gives the signals armSignalRestore took their default actions again.
void removeSignalHandlers();

}  // namespace merlix
