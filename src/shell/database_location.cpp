/*
 * Asks for the database directory and opens it, as two steps that pass control by the Step they
 * return. The menu step leaves a path in state.databasePath and gives Check; the check step tests
 * that path and either shows a failure and gives Location, so the user chooses again, or fills
 * state.database and gives Output. Both work on the one ShellState, and the printer settings in it
 * change only after the database has passed its checks.
 */
#include "shell/database_location.h"

#include <array>
#include <string>
#include <utility>

#include "database/records.h"
#include "platform/ascii_text.h"
#include "platform/line_input.h"
#include "screen/keys.h"
#include "shell/configuration.h"
#include "shell/directory_key.h"
#include "shell/location_check.h"
#include "shell/shell_menu.h"
#include "shell/title_screen.h"

namespace merlix {
namespace {

// The message, an empty row, the request for a key; then, after one more empty row, where the
// program looked, and what is wrong with a file there.
void showFailure(Console& console, std::string_view message, std::string_view tried, std::string_view fault) {
  TextScreen& screen = console.screen;
  clearScreen(screen);
  writeTextLine(screen, message);
  writeTextLine(screen, "");
  writeTextLine(screen, "Hit any key to try again.");
  writeTextLine(screen, "");
  writeTextLine(screen, tried);
  if (!fault.empty()) writeTextLine(screen, visibleText(fault) + ".");
  waitKey(console);
}

}  // namespace

Step runLocationMenu(ShellState& state) {
  static const std::string kTitle = " Where is the PAF database located? ";
  const std::array<std::string, 5> items{widenedTo("1.  A:", 35), widenedTo("2.  B:", 35),
                                         widenedTo("3.  C:\\PAF\\DATA", 35), widenedTo("4.  Other", 35),
                                         widenedTo("0.  Return to System", 35)};
  int top = 11;
  // Half the title's width is taken from column 38: the title has 36 characters, so left is 38 -
  // 18 = 20.
  int left = 38 - static_cast<int>(kTitle.size()) / 2;
  switch (chooseFromMenu(state, items, kTitle, top, left)) {
    case 1: state.databasePath = "A:"; return Step::Check;
    case 2: state.databasePath = "B:"; return Step::Check;
    case 3: state.databasePath = "C:\\PAF\\DATA\\"; return Step::Check;
    case 5: return Step::Exit;
    case kMenuEscaped: break;  // as Other: the path is asked for
    // Item 4 arrives here and, like Escape, goes on to the typed path below.
    default: break;
  }
  TextScreen& screen = state.console.screen;
  writeAt(screen, 18, 25, "Location of PAF database: ");
  state.databasePath = readLine(state.console);
  setColours(screen, kNormalColours);
  writeAt(screen, 18, 25, std::string(80, ' '));
  return Step::Check;
}

Step checkLocation(ShellState& state) {
  // The exchange empties databaseAsTyped, so the typed spelling counts for one check only; after a
  // failure the path chosen in the menu is checked without it.
  CheckedLocation checked =
      checkDatabaseLocation(state.files, state.drives, state.databasePath, std::exchange(state.databaseAsTyped, {}));
  state.databasePath = checked.path;
  if (!checked.database) {
    showFailure(state.console, locationProblemText(checked.problem), triedPathText(checked, checked.reason), {});
    return Step::Location;
  }
  Database& database = *checked.database;
  if (const std::string fault = shortFileFault(database); !fault.empty()) {
    showFailure(state.console, locationProblemText(LocationProblem::NoDatabase), triedPathText(checked, {}), fault);
    return Step::Location;
  }
  // A MERLIX.CFG of fewer than 12 lines is deleted here, the default of this call, and a missing
  // one leaves the settings already in force.
  loadConfiguration(state.files, database.directory, state.settings.printer);
  // Settings that could not be saved here earlier in the run still hold, over an older file.
  if (auto unsaved = state.unsavedPrinterSettings.find(directoryKey(state.files, database.directory));
      unsaved != state.unsavedPrinterSettings.end())
    state.settings.printer = unsaved->second;
  drawTitleScreen(state.console.screen);
  readRecordCounts(database);
  // Moved last, so a throw while the counts are read leaves the earlier state.database in place;
  // the reference must not be used for the database after this.
  state.database = std::move(database);
  return Step::Output;
}

}  // namespace merlix
