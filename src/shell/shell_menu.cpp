/*
 * Builds the parts that the shell's menus have in common and runs a single menu. startState fills
 * a new ShellState, taking its window and footer from the two functions that make them.
 * chooseFromMenu then reuses that window for each menu, changing only position and selection, so
 * the colours set at the start last from menu to menu.
 */
#include "shell/shell_menu.h"

#include "shell/title_screen.h"
#include "shell/where_you_are.h"

namespace merlix {

std::string footerText() {
  std::string footer = " <Character> ";
  footer += "\x18\x20\x19\x20";
  footer += "or ";
  // In code page 437 these bytes are a left-pointing triangle, a horizontal line and a lower right
  // corner, which together draw the bent arrow of the Enter key.
  footer += "\x11\xC4\xD9";
  return footer;
}

std::string widenedTo(std::string_view text, std::size_t width) {
  std::string line(text);
  // The sizes are unsigned, so without this test a text longer than width would ask for a huge
  // number of blanks.
  if (line.size() < width) line.append(width - line.size(), ' ');
  return line;
}

MenuWindow startMenuWindow() {
  MenuWindow window;
  window.mode = MenuMode::Choose;
  window.edgeLineType = EdgeLineType::Double;
  window.frameFg = 14;
  window.frameBg = 7;
  window.textFg = 0;
  window.textBg = 7;
  window.highlightFg = 15;
  window.highlightBg = 0;
  window.titleFg = 14;
  window.titleBg = 7;
  window.footerFg = 14;
  window.footerBg = 7;
  window.selection = 1;
  return window;
}

ShellState startState(Console& console, const Clock& clock, Printer& printer, FileSystem& files,
                      const DriveMap& drives) {
  // The first four members are references, so the objects passed in must outlive the state; drives
  // is copied.
  ShellState state{.console = console,
                   .clock = clock,
                   .printer = printer,
                   .files = files,
                   .drives = drives,
                   .databasePath = {},
                   .databaseAsTyped = {},
                   .database = {},
                   .settings = {},
                   .window = startMenuWindow(),
                   .footer = footerText(),
                   .currentRin = 0,
                   .individual = {},
                   .marriage = {},
                   .screenLines = {},
                   .unsavedPrinterSettings = {},
                   .pdfRun = {},
                   .fileEncoding = TextEncoding::Cp437,
                   .listProgress = {},
                   .printerDestination = {},
                   .destinationText = {},
                   .printerChoice = {},
                   .chosenPrinter = {}};
  return state;
}

int chooseFromMenu(ShellState& state, std::span<const std::string> items, std::string_view title, int top, int left,
                   bool showDatabase) {
  drawTitleScreen(state.console.screen);
  if (showDatabase && state.database) drawDatabaseRow(state.console.screen, *state.database);
  state.window.top = static_cast<std::int16_t>(top);
  state.window.left = static_cast<std::int16_t>(left);
  // The window outlives the call and still holds the last answer, which may be the -1 of Escape.
  state.window.selection = 1;
  runMenuWindow(state.console, state.window, items, title, state.footer);
  return state.window.selection;
}

}  // namespace merlix
