#include "shell/database_location.h"

#include <array>
#include <string>

#include "platform/error.h"
#include "platform/line_input.h"
#include "screen/keys.h"
#include "shell/configuration.h"
#include "shell/file_queries.h"
#include "shell/shell_menu.h"
#include "shell/title_screen.h"

namespace merlix {
namespace {

void showFailure(Console& console, std::string_view message) {
  TextScreen& screen = console.screen;
  clearScreen(screen);
  writeLine(screen, message);
  writeLine(screen, "");
  writeLine(screen, "Hit any key to try again.");
  waitKey(console);
}

// The host directory a checked path names, ending in '/'.
std::string hostDirectory(const DriveMap& drives, const std::string& path) {
  std::optional<std::string> host = hostPath(drives, path);
  if (!host) fail(kPathNotFound, path);
  if (host->empty() || host->back() != '/') *host += '/';
  return *host;
}

}  // namespace

Step runLocationMenu(ShellState& state) {
  static const std::string kTitle = " Where is the PAF database located? ";
  const std::array<std::string, 5> items{padded("1.  A:", 35), padded("2.  B:", 35),
                                         padded("3.  C:\\PAF\\DATA", 35), padded("4.  Other", 35),
                                         padded("0.  Return to System", 35)};
  int top = 11;
  int left = 38 - static_cast<int>(kTitle.size()) / 2;
  switch (chooseFromMenu(state, items, kTitle, top, left)) {
    case 1: state.databasePath = "A:"; return Step::Check;
    case 2: state.databasePath = "B:"; return Step::Check;
    case 3: state.databasePath = "C:\\PAF\\DATA\\"; return Step::Check;
    case 5: return Step::Exit;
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
  std::string& path = state.databasePath;
  if (path.empty() || path.back() != '\\') path += '\\';
  if (!directoryExists(state.files, state.drives, path)) {
    showFailure(state.console, "The directory you have selected does not exist.");
    return Step::Location;
  }
  if (!fileExists(state.files, state.drives, path + "NAME2.DAT")) {
    showFailure(state.console, "The directory you have selected does not contain a PAF database.");
    return Step::Location;
  }
  const std::string directory = hostDirectory(state.drives, path);
  loadConfiguration(state.files, directory, state.settings.printer);
  drawTitleScreen(state.console.screen);
  state.settings.individualCount = readLastRecordNumber(directory, "INDIV2.DAT");
  state.settings.marriageCount = readLastRecordNumber(directory, "MARR2.DAT");
  state.settings.databasePath = path;
  state.settings.databaseDirectory = directory;
  return Step::Output;
}

}  // namespace merlix
