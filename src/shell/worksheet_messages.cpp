/*
 * Shows on the screen what becomes of a worksheet while it is written and afterwards. For a file,
 * the opened callback clears the screen and draws the progress and file name, titled adds the
 * title and presents the result, and showWrittenTo later fills the rows between them. The messages
 * for a finished worksheet return at once, while the one for a deleted individual waits for a key.
 */
#include "shell/worksheet_messages.h"

#include <algorithm>
#include <string>

#include "platform/ascii_text.h"
#include "screen/keys.h"
#include "screen/wrapped_text.h"
#include "shell/where_you_are.h"

namespace merlix {

// The callbacks hold references to console and progress, so both must outlive the returned
// FileStatus. A progress text changed between two files shows when the next one is opened.
FileStatus fileStatusOn(Console& console, const std::string& progress) {
  FileStatus status;
  status.opened = [&console, &progress](std::string_view fileName) {
    TextScreen& screen = console.screen;
    clearScreen(screen);
    drawListProgress(screen, progress);
    setColours(screen, kAlertColours);
    writeAt(screen, 10, 23, "Writing to file: " + upperAscii(fileName));
    newLine(screen);
    setColours(screen, kNormalColours);
  };
  status.titled = [&console](std::string_view bareTitle) {
    TextScreen& screen = console.screen;
    // Centres the title about column 40: 30 characters start at column 25. From 78 characters on,
    // it starts at column 1.
    const int column = std::max(1, 40 - static_cast<int>(bareTitle.size()) / 2);
    setColours(screen, kAlertColours);
    writeAt(screen, 15, column, bareTitle);
    setColours(screen, kNormalColours);
    // Shown now, not at the next pause, so a long RIN list shows which worksheet it is on.
    console.terminal.present(screen);
  };
  return status;
}

FileStatus fileStatusOn(Console& console) {
  // Static because the callback keeps a reference to it after this function has returned.
  static const std::string kNone;
  return fileStatusOn(console, kNone);
}

void showPrintedOn(Console& console, std::string_view printerName) {
  TextScreen& screen = console.screen;
  const std::string text = printerName.empty() ? "Printed." : "Printed on " + std::string(printerName) + ".";
  std::string row = text.substr(0, kScreenColumns);
  // Padding to the full row wipes whatever a longer text left there.
  row.resize(kScreenColumns, ' ');
  setColours(screen, kNormalColours);
  writeAt(screen, 25, 1, row);
  console.terminal.present(screen);
}

void showWrittenTo(Console& console, std::string_view path) {
  TextScreen& screen = console.screen;
  // A long path may take rows 13 and 14 too, never the title's row 15.
  const std::string text = "Written to " + std::string(path) + ".";
  setColours(screen, kNormalColours);
  writeWrapped(screen, 12, 23, text, 3);
  console.terminal.present(screen);
}

void showDeletedRecordMessage(Console& console) {
  TextScreen& screen = console.screen;
  setColours(screen, kNormalColours);
  writeAt(screen, 23, 1, std::string(60, ' '));
  setColours(screen, kAlertColours);
  writeAt(screen, 23, 1, "Individual record is deleted.  Hit <Enter>");
  // Set before the wait so that the blanks written after the key are in the normal colours.
  setColours(screen, kNormalColours);
  waitKey(console);
  writeAt(screen, 23, 1, std::string(60, ' '));
}

}  // namespace merlix
