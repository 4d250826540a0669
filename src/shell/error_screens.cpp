/*
 * Puts printer trouble and fatal errors on the text screen and waits for a key. A printer trap
 * writes its message over the top rows, with help rows built from the reason, and the key decides
 * what follows: Escape throws OutputAbandoned, any other key redraws the title screen and returns
 * to the caller. The error report clears the whole screen instead and returns after any key.
 */
#include "shell/error_screens.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/error.h"
#include "platform/key_codes.h"
#include "screen/keys.h"
#include "screen/wrapped_text.h"
#include "shell/shell_menu.h"
#include "shell/title_screen.h"

namespace merlix {

// Gives the rows below the trap's first line, the Escape hint always last. A short reason shares
// one row with it: the joining text and hint add 33 characters, so a reason of 9 makes a row of
// 42. A longer one is wrapped, and the hint gets its own row.
std::vector<std::string> printerTrapHelp(std::string_view reason) {
  static constexpr std::string_view kGiveUp = "Escape gives the worksheet up.";
  static constexpr std::string_view kPdfHint =
      "To print into a PDF file, start merlix with --printer pdf:FILE (or choose D.  Destination on the printer "
      "settings screen).";
  if (reason.empty()) return {std::string(kGiveUp)};
  const auto width = static_cast<std::size_t>(kScreenColumns);
  // Recognised by its opening words, so rewording that reason where it is made would drop the PDF
  // hint. This case never takes the single row, however short the reason.
  const bool noPrinter = reason.starts_with("no printer found");
  const std::string both = std::string(reason) + ".  " + std::string(kGiveUp);
  if (both.size() <= width && !noPrinter) return {both};
  // Rows from row 2 down, over the title screen, which is drawn again when the message goes.
  std::vector<std::string> rows = wrappedRows(noPrinter ? std::string(reason) + "." : reason, width, width);
  if (noPrinter) {
    const std::vector<std::string> hint = wrappedRows(kPdfHint, width, width);
    rows.insert(rows.end(), hint.begin(), hint.end());
  }
  rows.emplace_back(kGiveUp);
  return rows;
}

void printerTrap(Console& console, int errorNumber, std::string_view reason) {
  TextScreen& screen = console.screen;
  setColours(screen, kAlertColours);
  locate(screen, 1, 1);
  writeText(screen, errorNumber == kOutOfPaper
                        ? "The printer is out of paper.  Fill it with paper and hit any key to continue."
                        : "The printer is not on.  Turn it on and hit any key to continue.");
  // Whole rows, so nothing of the screen under them reads as part of the message.
  int row = 2;
  // Each row is a copy, padded with blanks to the full width before it is written from column 1.
  for (std::string line : printerTrapHelp(visibleText(reason))) {
    line.resize(kScreenColumns, ' ');
    writeAt(screen, row++, 1, line);
  }
  // The throw comes before the redraw, so after Escape the message is still on the screen when the
  // exception leaves.
  if (waitKey(console) == key::kEscape) throw OutputAbandoned{};
  drawTitleScreen(screen);
}

// Only shows the report: it neither ends the program nor restores the screen, which is left to the
// caller.
void showErrorReport(Console& console, int errorNumber) {
  static constexpr std::array<std::string_view, 14> kBody{
      "The program can not recover from this error.",
      "",
      "Please note all conditions of your computer and printer,",
      "as well as, where in the program you were when the error",
      "occurred.  Then report the problem to:",
      "",
      "Merlix project",
      "Report problems as described in the README file",
      "of the Merlix source distribution.",
      "",
      "Whoever first reports a problem or suggests an improvement",
      "will receive the FIRST copy of the improved program FREE.",
      "",
      "Hit any key to continue",
  };
  TextScreen& screen = console.screen;
  clearScreen(screen);
  setColours(screen, kAlertColours);
  writeTextLine(screen, "Error number " + signedNumberText(errorNumber) + " has occurred.");
  for (std::string_view line : kBody) writeTextLine(screen, line);
  waitKey(console);
}

}  // namespace merlix
