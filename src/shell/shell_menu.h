#pragma once
// The pieces every menu of the shell shares: the footer, padded item lines, and drawing a
// five-line menu over the title screen. Numbers in messages are platform/ascii_text.h's.
#include <span>
#include <string>
#include <string_view>

#include "shell/shell_state.h"

namespace merlix {

// " <Character> ", up and down arrows, "or ", the Enter-key symbol: 23 characters.
std::string footerText();
// text padded with blanks to width (never cut).
std::string widenedTo(std::string_view text, std::size_t width);
// The menu window as every menu of the run starts.
MenuWindow startMenuWindow();
// A fresh ShellState with every start value in place.
ShellState startState(Console& console, const Clock& clock, Printer& printer, FileSystem& files,
                      const DriveMap& drives);

// Draws the title screen (with the open database on row 25 when showDatabase is set and a
// database has passed the check), then the menu at top/left with the first item highlighted;
// gives the chosen item number or -1 for Escape.
int chooseFromMenu(ShellState& state, std::span<const std::string> items, std::string_view title, int top, int left,
                   bool showDatabase = false);

}  // namespace merlix
