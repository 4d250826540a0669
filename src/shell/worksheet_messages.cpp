#include "shell/worksheet_messages.h"

#include <algorithm>
#include <string>

#include "platform/ascii_text.h"
#include "screen/keys.h"

namespace merlix {

FileStatus fileStatusOn(Console& console) {
  FileStatus status;
  status.opened = [&console](std::string_view fileName) {
    TextScreen& screen = console.screen;
    clearScreen(screen);
    setColours(screen, kAlertColours);
    writeAt(screen, 10, 23, "Writing to file: " + upperAscii(fileName));
    newLine(screen);
    setColours(screen, kNormalColours);
  };
  status.titled = [&console](std::string_view bareTitle) {
    TextScreen& screen = console.screen;
    const int column = std::max(1, 40 - static_cast<int>(bareTitle.size()) / 2);
    setColours(screen, kAlertColours);
    writeAt(screen, 15, column, bareTitle);
    setColours(screen, kNormalColours);
    // Shown now, not at the next pause, so a long RIN list shows which worksheet it is on.
    console.terminal.present(screen);
  };
  return status;
}

void showDeletedRecordMessage(Console& console) {
  TextScreen& screen = console.screen;
  setColours(screen, kNormalColours);
  writeAt(screen, 23, 1, std::string(60, ' '));
  setColours(screen, kAlertColours);
  writeAt(screen, 23, 1, "Individual record is deleted.  Hit <Enter>");
  setColours(screen, kNormalColours);
  waitKey(console);
  writeAt(screen, 23, 1, std::string(60, ' '));
}

}  // namespace merlix
