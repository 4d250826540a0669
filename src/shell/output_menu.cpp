#include "shell/output_menu.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "database/destination_guard.h"
#include "platform/ascii_text.h"
#include "platform/error.h"
#include "platform/line_input.h"
#include "screen/keys.h"
#include "screen/wrapped_text.h"
#include "shell/file_queries.h"
#include "shell/kept_rows.h"
#include "shell/shell_menu.h"

namespace merlix {
namespace {

// Row 18 from column 15 and the three rows under it.
constexpr int kMessageRows = 4;

std::string notWritableText(const std::string& path, std::string_view reason) {
  return visibleText(path) + " can not be written: " + std::string(reason) + ".  Hit any key and name another file.";
}

std::string notWritableText(const std::string& path, const MerlixError& error) {
  return notWritableText(path, failureReason(error));
}

}  // namespace

Step runOutputMenu(ShellState& state) {
  static const std::string kTitle = " What is the location of the output?";
  const std::array<std::string, 5> items{widenedTo("1.  Screen", 35), widenedTo("2.  Printer", 35),
                                         widenedTo("3.  File", 35), widenedTo("4.  Change directory", 35),
                                         widenedTo("0.  Return to System", 35)};
  int left = 38 - static_cast<int>(kTitle.size()) / 2;
  switch (chooseFromMenu(state, items, kTitle, 11, left, true)) {
    case 1: state.settings.outputTarget = OutputTarget::Screen; return Step::Starting;
    case 2: return Step::PrinterSettings;
    case 3: promptOutputFile(state); return Step::Starting;
    case 5: return Step::Exit;
    case kMenuEscaped: return Step::Location;
    default: return Step::Location;
  }
}

void promptOutputFile(ShellState& state) {
  TextScreen& screen = state.console.screen;
  WorksheetSettings& settings = state.settings;
  settings.outputTarget = OutputTarget::File;
  // A long name, or a message with one, runs on under row 18; those rows come back after it.
  const KeptRows below = keepRows(screen, 19, 24);
  const auto clearPromptRow = [&] {
    setColours(screen, kNormalColours);
    writeAt(screen, 18, 1, std::string(80, ' '));
    restoreRows(screen, below);
  };
  const auto tellAndAskAgain = [&](const std::string& message) {
    writeWrapped(screen, 18, 15, message, kMessageRows);
    waitKey(state.console);
    clearPromptRow();
  };
  for (;;) {
    setColours(screen, kNormalColours);
    writeAt(screen, 18, 15, "Location and name of file: ");
    std::string name = readLine(state.console);
    clearPromptRow();
    if (name.empty()) name = state.databasePath + "PRINT.DAT";
    // A drive that maps nowhere (A:, B:) is a bad name like any other.
    const std::optional<std::string> host = hostPath(state.files, state.drives, name);
    if (!host) {
      tellAndAskAgain(notWritableText(name, "no such drive"));
      continue;
    }
    const std::string& path = *host;
    // The program only reads the database: none of its files is ever replaced or written,
    // whatever spelling or link reached it.
    if (destinationRefusal(state.files, databaseDirectory(state), path)) {
      tellAndAskAgain(visibleText(name) + " is a database file.  Hit any key to continue.");
      continue;
    }
    if (fileExists(state.files, state.drives, name)) {
      writeAt(screen, 18, 15, visibleText(name) + " already exists.  Overwrite it? (Y/N) ");
      int key = waitKey(state.console);
      clearPromptRow();
      if (key != 'y' && key != 'Y') {
        // The earlier file stays in use and is appended to; without one there is nothing
        // to write to, so the name is asked for again.
        if (!settings.outputFileName.empty()) return;
        continue;
      }
      // Only a regular file is removed: a name that matched through a wildcard, or one that
      // names a device, is left alone.
      try {
        state.files.deleteRegularFile(path);
      } catch (const MerlixError& error) {  // every reason alike: named, and another name asked for
        tellAndAskAgain(notWritableText(path, error));
        continue;
      }
    }
    // A file that cannot be written (read-only media, a missing directory) is found now, while
    // another name can be given, not half way through the first worksheet.
    if (std::optional<MerlixError> failure = appendFailure(state.files, path)) {
      tellAndAskAgain(notWritableText(path, *failure));
      continue;
    }
    settings.outputFileName = upperAscii(name);
    settings.outputFilePath = path;
    return;
  }
}

}  // namespace merlix
