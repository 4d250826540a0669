/*
 * Composes and draws the two status rows: the open database on row 25 and the progress of a RIN
 * list on row 24. The text functions only build strings, and the drawing functions put them on the
 * screen. The progress text is also kept in state.listProgress, where a non-empty string means
 * that row 24 has to be blanked when the list ends.
 */
#include "shell/where_you_are.h"

#include <algorithm>

#include "platform/ascii_text.h"
#include "shell/location_check.h"

namespace merlix {
namespace {

// Row 25 is written short of its last column, which on some terminals scrolls the screen.
constexpr std::size_t kRowWidth = kScreenColumns - 1;

}  // namespace

std::string shortenedInTheMiddle(std::string_view text, std::size_t width) {
  if (text.size() <= width) return std::string(text);
  // Too narrow for the three dots; going on would also wrap the unsigned subtraction below.
  if (width < 3) return std::string(width, '.');
  const std::size_t kept = width - 3;
  // An odd remainder gives its extra character to the head: for width 10, kept is 7, so 4
  // characters stay in front of the dots and 3 after them.
  const std::size_t head = (kept + 1) / 2;
  return std::string(text.substr(0, head)) + "..." + std::string(text.substr(text.size() - (kept - head)));
}

std::string databaseRowText(const Database& database) {
  const std::string prefix = "Database: ";
  const std::string count = "  (" + std::to_string(database.individualCount) +
                            (database.individualCount == 1 ? " individual" : " individuals") +
                            (notesFileMissing(database) ? "; no NOTES2.DAT, no notes)" : ")");
  // On an 80-column screen the row holds 79 characters. Even a ten-digit count with the notes
  // remark takes 51 and the prefix 10, which leaves 18 for the directory, so the subtraction
  // cannot wrap.
  return prefix + shortenedInTheMiddle(visibleText(database.directory), kRowWidth - prefix.size() - count.size()) +
         count;
}

void drawDatabaseRow(TextScreen& screen, const Database& database) {
  // The menu drawn next finds the cursor and colours as the title screen left them.
  const int row = screen.row;
  const int column = screen.column;
  setColours(screen, kTitleColours);
  writeAt(screen, 25, 1, databaseRowText(database));
  locate(screen, row, column);
}

std::string listProgressText(std::size_t index, std::size_t count, std::int32_t rin) {
  return "Worksheet " + std::to_string(index) + " of " + std::to_string(count) + " (RIN " + std::to_string(rin) + ")";
}

void drawListProgress(TextScreen& screen, std::string_view text) {
  if (text.empty()) return;
  setColours(screen, kNormalColours);
  // Padding to the row's width wipes what a longer earlier text left behind; std::min makes the
  // padding empty when text is wider than the row.
  writeAt(screen, 24, 1, std::string(text) + std::string(kRowWidth - std::min(kRowWidth, text.size()), ' '));
}

void showListProgress(ShellState& state, std::size_t index, std::size_t count, std::int32_t rin) {
  const OutputTarget target = state.settings.outputTarget;
  // For other targets listProgress is not set, so endListProgress finds nothing to blank.
  if (target != OutputTarget::Printer && target != OutputTarget::File) return;
  state.listProgress = listProgressText(index, count, rin);
  drawListProgress(state.console.screen, state.listProgress);
  state.console.terminal.present(state.console.screen);
}

void endListProgress(ShellState& state) {
  if (state.listProgress.empty()) return;
  state.listProgress.clear();
  // Blank again in the colours of the row's last cell, which the progress never takes.
  TextScreen& screen = state.console.screen;
  const Cell last = cellAt(screen, 24, kScreenColumns);
  const int row = screen.row;
  const int column = screen.column;
  // Blanking the row changes the current colours and moves the cursor, so both are saved here and
  // put back at the end.
  const std::uint8_t fg = screen.fg;
  const std::uint8_t bg = screen.bg;
  setColours(screen, last.fg, last.bg);
  writeAt(screen, 24, 1, std::string(kRowWidth, ' '));
  setColours(screen, fg, bg);
  locate(screen, row, column);
}

}  // namespace merlix
