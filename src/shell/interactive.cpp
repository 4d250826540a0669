#include "shell/interactive.h"

#include <exception>
#include <iostream>
#include <memory>
#include <optional>

#include "platform/clock.h"
#include "platform/linux/ncurses_terminal.h"
#include "platform/paper_size.h"
#include "platform/printer.h"
#include "run/pdf_run.h"
#include "screen/menu_window.h"
#include "shell/main_flow.h"

namespace merlix {

namespace {

// The machine's printers, for a destination chosen in the menus.
PrinterChoice machinePrinters(const CommandLine& commandLine) {
  const PrintFormat format = commandLine.printerFormat;
  const std::optional<PaperSize> paper = commandLine.paper;
  return PrinterChoice{.open = [format](const std::string& destination) { return openPrinter(destination, format); },
                       .queues = [] { return printerQueues(); },
                       .defaultDestination = [] { return defaultPrinterDestination(); },
                       .paper = [paper] { return paper ? *paper : systemPaper(); }};
}

}  // namespace

int runInteractive(const CommandLine& commandLine, FileSystem& files) {
  std::string error;
  std::unique_ptr<NcursesTerminal> terminal = openTerminal(error);
  if (!terminal) {
    std::cerr << "merlix: " << error << "\n";
    return kExitErrorReport;
  }
  Console console{TextScreen{}, *terminal};
  SystemClock clock;
  // Naming the destination costs nothing; the printer itself is reached at the first worksheet.
  std::unique_ptr<Printer> printer = commandLine.pdfFile.empty()
                                         ? openPrinter(commandLine.printer, commandLine.printerFormat)
                                         : std::make_unique<PdfOnlyPrinter>(commandLine.pdfFile);
  int status = kExitErrorReport;
  MerlixError reported;
  try {
    status = runShell(console, clock, *printer, files, commandLine, &reported, machinePrinters(commandLine));
  } catch (const std::exception& failure) {
    // Not one of the program's own failures; the terminal must still be given back.
    terminal.reset();
    std::cerr << "merlix: " << failure.what() << "\n";
    return kExitErrorReport;
  }
  terminal.reset();  // the terminal as it was found, before anything more is said
  if (status == kExitMenuFault) std::cerr << "merlix: a menu could not be drawn\n";
  // The report's screen is gone with the terminal; its number stays for the user to quote.
  if (status == kExitErrorReport && reported.number != 0) std::cerr << errorLine(reported) << "\n";
  return status;
}

}  // namespace merlix
