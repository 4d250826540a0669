#pragma once
// The string capabilities of the terminal's description (terminfo names such as "Ss" or
// "rmcup"), as curses loaded them for the terminal in use.
namespace merlix {

// The capability's text, or nullptr when the description has none.
const char* terminalString(const char* name);

}  // namespace merlix
