#include <utility>

#include "platform/error.h"
#include "platform/text_screen.h"
#include "worksheet/output_parts.h"

namespace merlix {

Console& console(const WorksheetOutput& out) {
  if (!out.devices.console) fail(kDeviceUnavailable, "no console for the screen output");
  return *out.devices.console;
}

void putOnScreen(WorksheetOutput& out, char ch) {
  TextScreen& screen = console(out).screen;
  ScreenLines* lines = out.devices.screenLines;
  if (lines && out.screenRow.text.empty())
    out.screenRow = ScreenRow{{}, screen.fg, screen.bg, std::exchange(out.nextPerson, {})};
  writeText(screen, std::string_view(&ch, 1));
  ++out.column;
  if (!lines) return;
  out.screenRow.text += ch;
  if (out.column % kScreenColumns == 0) keepRow(*lines, std::exchange(out.screenRow, {}));
}

// A line that filled its last row has already moved the cursor on; only a shorter one (an
// empty line included) needs the new line.
void endScreenLine(WorksheetOutput& out) {
  if (out.column > 0 && out.column % kScreenColumns == 0) return;
  TextScreen& screen = console(out).screen;
  if (ScreenLines* lines = out.devices.screenLines) {
    if (out.screenRow.text.empty()) out.screenRow = ScreenRow{{}, screen.fg, screen.bg};
    keepRow(*lines, std::exchange(out.screenRow, {}));
  }
  newLine(screen);
}

void closeScreenOutput(WorksheetOutput& out) {
  // A last row left open (a character without its line end) is kept as it stands.
  if (out.devices.screenLines && !out.screenRow.text.empty())
    keepRow(*out.devices.screenLines, std::exchange(out.screenRow, {}));
  console(out).terminal.present(console(out).screen);
}

}  // namespace merlix
