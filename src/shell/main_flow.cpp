/*
 * Runs the menus as a chain of steps over one shared ShellState. Each step's function does its
 * work on the state and returns the step to run next, until Exit ends the loop. runShell fills the
 * state from the command line first, and turns the failures it catches on the way into an exit
 * status.
 */
#include "shell/main_flow.h"

#include <new>
#include <utility>

#include "platform/error.h"
#include "screen/menu_window.h"
#include "shell/database_location.h"
#include "shell/error_screens.h"
#include "shell/output_menu.h"
#include "shell/printer_settings.h"
#include "shell/shell_menu.h"
#include "shell/starting_individual.h"

namespace merlix {
namespace {

Step runStep(ShellState& state, Step step) {
  switch (step) {
    case Step::Location: return runLocationMenu(state);
    case Step::Check: return checkLocation(state);
    case Step::Output: return runOutputMenu(state);
    case Step::PrinterSettings: return runPrinterSettings(state);
    case Step::Starting: return runStartingIndividual(state);
    case Step::Exit: break;
  }
  return Step::Exit;
}

}  // namespace

int runShell(Console& console, const Clock& clock, Printer& printer, FileSystem& files, const CommandLine& commandLine,
             MerlixError* reported, PrinterChoice choice) {
  ShellState state = startState(console, clock, printer, files, commandLine.drives);
  state.printerChoice = std::move(choice);
  state.destinationText = commandLine.printer;
  state.fileEncoding = commandLine.encoding;
  // pdfRun and printerDestination are not both set here: a PDF file is checked against the
  // database by writePdfFile instead.
  if (!commandLine.pdfFile.empty())
    state.pdfRun.emplace(PdfRun{.path = commandLine.pdfFile, .paper = commandLine.paper});
  // A file or device printer is checked against the database before every printed worksheet.
  if (commandLine.pdfFile.empty()) state.printerDestination = commandLine.printer;
  try {
    // A directory on the command line goes straight to the check, without the title screen.
    Step step = Step::Location;
    // Both spellings are put in the state before the chain starts at Check.
    if (!commandLine.databaseText.empty()) {
      state.databasePath = commandLine.databaseText;
      state.databaseAsTyped = commandLine.databaseTyped;
      step = Step::Check;
    }
    while (step != Step::Exit) step = runStep(state, step);
    return kExitNormal;
  } catch (const MenuWindowFault&) {
    // No error report is drawn for this fault, and reported is left untouched.
    return kExitMenuFault;
  } catch (const MerlixError& error) {
    if (reported) *reported = error;
    showErrorReport(console, error.number);
  } catch (const std::bad_alloc&) {
    // Running out of memory arrives as a standard exception, so a MerlixError is made for it and
    // the caller sees both kinds alike.
    if (reported) *reported = MerlixError{kOutOfMemory, {}};
    showErrorReport(console, kOutOfMemory);
  }
  return kExitErrorReport;
}

}  // namespace merlix
