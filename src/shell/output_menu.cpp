#include "shell/output_menu.h"

#include <array>
#include <string>

#include "database/destination_guard.h"
#include "platform/ascii_text.h"
#include "platform/error.h"
#include "platform/line_input.h"
#include "screen/keys.h"
#include "shell/file_queries.h"
#include "shell/shell_menu.h"

namespace merlix {
namespace {

std::string resolvedPath(const DriveMap& drives, const std::string& name) {
  std::optional<std::string> host = hostPath(drives, name);
  if (!host) fail(kPathNotFound, name + ": no such drive");
  return *host;
}

}  // namespace

Step runOutputMenu(ShellState& state) {
  static const std::string kTitle = " What is the location of the output?";
  const std::array<std::string, 5> items{padded("1.  Screen", 35), padded("2.  Printer", 35),
                                         padded("3.  File", 35), padded("4.  Change directory", 35),
                                         padded("0.  Return to System", 35)};
  int left = 38 - static_cast<int>(kTitle.size()) / 2;
  switch (chooseFromMenu(state, items, kTitle, 11, left)) {
    case 1:
      state.settings.outputTarget = OutputTarget::Screen;
      return Step::Starting;
    case 2:
      return Step::PrinterSettings;
    case 3:
      promptOutputFile(state);
      return Step::Starting;
    case 5:
      return Step::Exit;
    default:
      return Step::Location;
  }
}

void promptOutputFile(ShellState& state) {
  TextScreen& screen = state.console.screen;
  WorksheetSettings& settings = state.settings;
  settings.outputTarget = OutputTarget::File;
  for (;;) {
    setColours(screen, kNormalColours);
    writeAt(screen, 18, 15, "Location and name of file: ");
    std::string name = readLine(state.console);
    writeAt(screen, 18, 1, std::string(80, ' '));
    if (name.empty()) name = state.databasePath + "PRINT.DAT";
    const std::string path = resolvedPath(state.drives, name);
    // The program only reads the database: none of its files is ever replaced or written,
    // whatever spelling or link reached it.
    if (destinationRefusal(state.files, settings.databaseDirectory, path)) {
      writeAt(screen, 18, 15, name + " is a database file.  Hit any key to continue.");
      waitKey(state.console);
      setColours(screen, kNormalColours);
      writeAt(screen, 18, 1, std::string(80, ' '));
      continue;
    }
    if (fileExists(state.files, state.drives, name)) {
      writeAt(screen, 18, 15, name + " already exists.  Overwrite it? (Y/N) ");
      int key = waitKey(state.console);
      setColours(screen, kNormalColours);
      writeAt(screen, 18, 1, std::string(80, ' '));
      if (key != 'y' && key != 'Y') {
        // The earlier file stays in use and is appended to; without one there is nothing
        // to write to, so the name is asked for again.
        if (!settings.outputFileName.empty()) return;
        continue;
      }
      // Only a regular file is removed: a name that matched through a wildcard, or one that
      // names a device, is left alone.
      state.files.deleteRegularFile(path);
    }
    settings.outputFileName = upperAscii(name);
    settings.outputFilePath = path;
    return;
  }
}

}  // namespace merlix
