#include "shell/starting_individual.h"

#include <array>
#include <optional>
#include <span>
#include <string>

#include "database/database_reading.h"
#include "platform/ascii_text.h"
#include "platform/error.h"
#include "platform/line_input.h"
#include "run/pdf_run.h"
#include "run/worksheet_run.h"
#include "screen/keys.h"
#include "screen/wrapped_text.h"
#include "search/record_form.h"
#include "search/search.h"
#include "shell/error_screens.h"
#include "shell/family_walk.h"
#include "shell/file_queries.h"
#include "shell/kept_rows.h"
#include "shell/rin_list.h"
#include "shell/shell_menu.h"
#include "shell/where_you_are.h"
#include "shell/worksheet_messages.h"
#include "shell/worksheet_scroll.h"
#include "worksheet/worksheet.h"

namespace merlix {
namespace {

enum class Outcome { Written, NothingWritten };

// A printer that is a file or a device of the database's own is never written: row 24, which
// every screen that leads to a worksheet leaves empty, says so; after a key the worksheet is
// given up like one abandoned at a printer message.
void refuseDatabasePrinter(Console& console, const std::string& path) {
  TextScreen& screen = console.screen;
  std::string message = "The printer is a database file: " + path;
  const std::string ending = ".  Hit any key.";
  if (message.size() + ending.size() > 79) message = message.substr(0, 79 - ending.size() - 3) + "...";
  setColours(screen, kAlertColours);
  writeAt(screen, 24, 1, message + ending);
  waitKey(console);
  setColours(screen, kNormalColours);
  writeAt(screen, 24, 1, std::string(79, ' '));
  throw OutputAbandoned{};
}

// One worksheet on its own, or the worksheets of a RIN list, which show their progress.
enum class Series { Alone, List };

// The worksheets of rins, one after another, each followed by what the menus say of it. A list
// read as one reading lets it go while a message waits for a key.
void writeWorksheets(ShellState& state, std::span<const std::int32_t> rins, Series series = Series::Alone,
                     DatabaseReading* reading = nullptr) {
  Console& console = state.console;
  const Database& database = state.database.value();
  // The session's PDF document gets a printer of its own for each run, beside the menus'.
  std::optional<PdfRunPrinter> pdfPrinter;
  Printer* printer = &currentPrinter(state);
  if (state.pdfRun) printer = &pdfPrinter.emplace(*state.pdfRun, printer, state.files, database.directory);
  const RunDestination destination{
      .printer = printer, .printerName = state.printerDestination, .fileEncoding = state.fileEncoding};
  const RunScreen screen{
      .console = &console,
      .printerTrap = [&console](const MerlixError& failure) { printerTrap(console, failure.number, failure.detail); },
      .fileStatus = fileStatusOn(console, state.listProgress),
      .screenLines = &state.screenLines};
  RunHooks hooks;
  hooks.progress = [&state, series](std::size_t index, std::size_t total, std::int32_t rin) {
    state.currentRin = rin;
    if (series == Series::List) showListProgress(state, index + 1, total, rin);
  };
  hooks.printerRefused = [&console](const std::string& path) { refuseDatabasePrinter(console, path); };
  hooks.finished = [&state, reading](std::int32_t, WorksheetResult result) {
    if (result == WorksheetResult::Deleted) {
      if (reading) reading->release();
      showDeletedRecordMessage(state.console);
      return;
    }
    if (state.settings.outputTarget == OutputTarget::Printer)
      showPrintedOn(state.console, currentPrinter(state).destinationName());
    if (state.settings.outputTarget == OutputTarget::File)
      showWrittenTo(state.console, absolutePath(state.files, state.settings.outputFilePath));
  };
  const ListProgressScope progress{state};
  runWorksheets(database, state.settings, rins, destination, state.clock, state.files, screen, hooks);
}

Outcome knowRin(ShellState& state) {
  TextScreen& screen = state.console.screen;
  const std::int32_t highest = individualCount(state);
  setColours(screen, kNormalColours);
  locate(screen, 17, 33);
  const std::int32_t rin = askNumber(state.console, "Which RIN");
  if (rin < 1 || rin > highest) {
    setColours(screen, kAlertColours);
    writeAt(screen, 18, 15, "RINs must be between 1 and" + signedNumberText(highest) + ".  Hit <Enter>");
    setColours(screen, kTitleColours);
    waitKey(state.console);
    const std::string pattern(80, '\xB2');
    writeAt(screen, 17, 1, pattern);
    writeAt(screen, 18, 1, pattern);
    return Outcome::NothingWritten;
  }
  state.currentRin = rin;
  const Database& database = state.database.value();
  {
    // Showing the record is one reading; it ends before the question waits for a key.
    const DatabaseReading reading(database);
    state.individual = readIndividual(database, rin);
    showIndividualForm(database, state.console, kNormalColours, state.individual);
  }
  setColours(screen, kAlertColours);
  writeAt(screen, 23, 1, "RIN =" + signedNumberText(rin) + " Is this the individual? (Y/N)");
  setColours(screen, kNormalColours);
  if (waitForLetter(state.console, "YN") == 'N') return Outcome::NothingWritten;
  writeWorksheets(state, std::array{rin});
  return Outcome::Written;
}

// A message of the walk on row 25, in the alert colours, until a key.
void tellOnStatusRow(Console& console, const std::string& message) {
  writeStatusRow(console.screen, message, kAlertColours);
  waitKey(console);
}

// A relative opened from the pause: the worksheet "Know RIN" writes once the user has said Y,
// or the message it gives instead.
bool openRelative(ShellState& state, std::int32_t rin) {
  const std::int32_t highest = individualCount(state);
  if (rin < 1 || rin > highest) {
    tellOnStatusRow(state.console, "RINs must be between 1 and" + signedNumberText(highest) + ".  Hit <Enter>");
    return false;
  }
  const Database& database = state.database.value();
  {
    const DatabaseReading reading(database);
    state.individual = readIndividual(database, rin);
  }
  if (state.individual.sex == 'D') {
    tellOnStatusRow(state.console, "Individual record is deleted.  Hit <Enter>");
    return false;
  }
  state.currentRin = rin;
  state.screenLines.rows.clear();
  setColours(state.console.screen, kNormalColours);
  writeWorksheets(state, std::array{rin});
  return true;
}

Outcome searchForRin(ShellState& state) {
  TextScreen& screen = state.console.screen;
  state.currentRin = 0;
  state.currentRin =
      searchIndividual(state.database.value(), state.console, kNormalColours, kAlertColours, state.individual);
  if (state.currentRin > 0) {
    writeWorksheets(state, std::array{state.currentRin});
    return Outcome::Written;
  }
  if (state.currentRin == kNoRinAccepted) {
    // The scan's last question may still stand on the row, longer than the message.
    setColours(screen, kNormalColours);
    writeAt(screen, 23, 1, std::string(60, ' '));
    setColours(screen, kAlertColours);
    writeAt(screen, 23, 1, "No match found.  Hit <Enter>");
    waitKey(state.console);
    setColours(screen, kNormalColours);
    writeAt(screen, 23, 1, std::string(29, ' '));
  }
  return Outcome::NothingWritten;
}

RinListFile readListFile(const ShellState& state, const std::string& path) {
  std::optional<std::string> host = hostPath(state.files, state.drives, path);
  if (!host) fail(kPathNotFound, path);
  return readRinListFile(state.files, *host);
}

// A name from / or from ~/ (the home directory) is that Linux file, typed as the output file's
// name may be; any other name is in the database directory.
std::string listPathOf(const ShellState& state, const std::string& answer) {
  if (answer.starts_with('/')) return answer;
  if (answer.starts_with("~/") && !state.drives.home.empty()) {
    std::string home = state.drives.home;
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return (home == "/" ? "" : home) + answer.substr(1);
  }
  return state.databasePath + answer;
}

Outcome fileInput(ShellState& state, int& skipped) {
  TextScreen& screen = state.console.screen;
  // A long answer runs on under row 18; those rows come back once row 18 is cleared.
  const KeptRows below = keepRows(screen, 19, 24);
  setColours(screen, kNormalColours);
  writeAt(screen, 18, 15, "Location and name of input file: ");
  std::string answer = readLine(state.console);
  writeAt(screen, 18, 1, std::string(80, ' '));
  restoreRows(screen, below);
  if (answer.empty()) answer = "INPUT.RIN";
  const std::string path = listPathOf(state, answer);
  // A wildcard may match in the directory but is no name the list can be read under.
  const bool wildcard = answer.find_first_of("*?") != std::string::npos;
  if (wildcard || !fileExists(state.files, state.drives, path)) {
    const std::string message = visibleText(answer) + " doesn't exists.  Hit any key to continue.";
    writeAt(screen, 18, 15, message);
    // Where it was looked for, on the row under the message (kept and given back after); a
    // message that runs on under row 18 has that row already.
    if (message.size() <= 80 - 14) {
      const std::string looked = hostPath(state.files, state.drives, path).value_or(path);
      writeAt(screen, 19, 1, std::string(79, ' '));
      writeAt(screen, 19, 15, shortenedInTheMiddle("Looked for " + visibleText(looked) + ".", 65));
    }
    waitKey(state.console);
    setColours(screen, kNormalColours);
    writeAt(screen, 18, 1, std::string(80, ' '));
    restoreRows(screen, below);
    return Outcome::NothingWritten;
  }
  const RinListFile listed = readListFile(state, path);
  if (listed.limit != RinListLimit::None) {
    // Far more than any database holds: junk, of which no worksheet is written.
    writeWrapped(screen, 18, 15, visibleText(answer) + " is too long for a RIN list.  Hit any key to continue.", 4);
    waitKey(state.console);
    setColours(screen, kNormalColours);
    writeAt(screen, 18, 1, std::string(80, ' '));
    restoreRows(screen, below);
    return Outcome::NothingWritten;
  }
  {
    // The worksheets of the list are one reading of the database (a printer message between
    // them, and the message of a deleted record, let it go while they wait).
    DatabaseReading reading(state.database.value());
    writeWorksheets(state, rinsToWrite(listed.rins, individualCount(state), skipped), Series::List, &reading);
  }
  return Outcome::Written;
}

}  // namespace

std::vector<std::int32_t> rinsToWrite(const std::vector<std::int32_t>& listed, std::int32_t highestRin, int& skipped) {
  std::vector<std::int32_t> rins;
  skipped = 0;
  for (std::int32_t rin : listed) {
    if (rin >= 1 && rin <= highestRin) {
      rins.push_back(rin);
    } else {
      ++skipped;
    }
  }
  return rins;
}

void pauseAfterWorksheets(Console& console, int skipped, ScreenLines& shown, const OpenWorksheet& open) {
  walkFamily(console, skipped, shown, open);
  TextScreen& screen = console.screen;
  setColours(screen, kNormalColours);
  clearScreen(screen);
}

Step runStartingIndividual(ShellState& state) {
  static const std::string kTitle = "Identify Starting Individual";
  const std::array<std::string, 5> items{widenedTo("1.  Know RIN", 35), widenedTo("2.  Do not know RIN", 35),
                                         widenedTo("3.  File input", 35), widenedTo("4.  Change output", 35),
                                         widenedTo("0.  Return to System", 35)};
  const int left = 34 - static_cast<int>(kTitle.size()) / 2;
  for (;;) {
    const int choice = chooseFromMenu(state, items, kTitle, 10, left, true);
    if (choice == 4) return Step::Output;
    if (choice < 1 || choice > 3) return Step::Exit;
    int skipped = 0;
    Outcome outcome = Outcome::NothingWritten;
    state.screenLines.rows.clear();
    try {
      if (choice == 1) outcome = knowRin(state);
      if (choice == 2) outcome = searchForRin(state);
      if (choice == 3) outcome = fileInput(state, skipped);
    } catch (const OutputAbandoned&) {
      continue;  // the user gave up at a printer message: straight back to the menu
    }
    if (outcome == Outcome::Written) {
      pauseAfterWorksheets(state.console, skipped, state.screenLines,
                           [&state](std::int32_t rin) { return openRelative(state, rin); });
    }
    state.screenLines.rows.clear();
  }
}

}  // namespace merlix
