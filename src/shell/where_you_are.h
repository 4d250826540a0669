#pragma once
// The rows that tell the user where the run stands: the open database on row 25 of the menus
// after the location check (a row the title screen leaves blank), and the progress of a RIN
// list going to the printer or a file on row 24.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "database/database.h"
#include "platform/text_screen.h"
#include "shell/shell_state.h"

namespace merlix {

// text cut to width by putting "..." in place of its middle; unchanged when it fits.
std::string shortenedInTheMiddle(std::string_view text, std::size_t width);

// "Database: DIRECTORY  (N individuals)", "(N individuals; no NOTES2.DAT, no notes)" when
// the directory holds no notes file; the directory shortened so the row fits.
std::string databaseRowText(const Database& database);
// Writes it on row 25 in the title-screen colours; they stay in force.
void drawDatabaseRow(TextScreen& screen, const Database& database);

// "Worksheet 12 of 500 (RIN 345)".
std::string listProgressText(std::size_t index, std::size_t count, std::int32_t rin);
// Writes text (empty: nothing) on row 24 from column 1 in the normal colours.
void drawListProgress(TextScreen& screen, std::string_view text);
// For worksheet index of count of a RIN list: when the target is the printer or a file, keeps
// the progress text in the state (the file status draws it on its cleared screen) and shows it.
void showListProgress(ShellState& state, std::size_t index, std::size_t count, std::int32_t rin);
// After the list: the progress row blank again, nothing kept.
void endListProgress(ShellState& state);
// Ends the progress as its scope ends, however the list ends; a list ended by a failure
// leaves the screen to the message that ended it.
struct ListProgressScope {
  ShellState& state;
  ~ListProgressScope() {
    if (std::uncaught_exceptions() > 0)
      state.listProgress.clear();
    else
      endListProgress(state);
  }
};

}  // namespace merlix
