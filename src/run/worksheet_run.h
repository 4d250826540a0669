#pragma once
// A run of worksheets: a list of RINs written one after another to the target the settings
// name. The run puts the devices together, holds the destination against the database, opens
// and closes the one output a batch writes its whole list into, names each worksheet to the
// printer before its job and tells it when the worksheet is through and when the run ends (a
// printer that keeps a document of the whole run writes it then), and tells its caller before
// and after each worksheet; the menus and the batch mode differ only in what they say.
//
// A failure half way through a worksheet ends the run: the single output keeps the whole
// worksheets before it, the printer keeps every worksheet finished, and the failure goes on.
// A caller may instead let a worksheet that failed on the database be skipped (the batch mode);
// a failure of the output itself always ends the run.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "database/database.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/ordered_work.h"
#include "platform/printer.h"
#include "platform/terminal.h"
#include "platform/text_encoding.h"
#include "worksheet/devices.h"
#include "worksheet/worksheet.h"
#include "worksheet/worksheet_settings.h"

namespace merlix {

// Where the worksheets go besides the settings' target and output file.
struct RunDestination {
  // The printer: one the caller has (a PDF run's, a PdfRunPrinter), else the --printer
  // destination opened by the run.
  Printer* printer = nullptr;
  std::string printerName{};  // --printer as given: a file or a device is checked against the database
  PrintFormat printerFormat = PrintFormat::Automatic;
  // The File target: every worksheet into one output, opened for the first worksheet written.
  bool singleOutput = false;
  bool standardOutput = false;  // the File target is the standard output
  TextEncoding fileEncoding = TextEncoding::Cp437;
  // A File target that is a terminal is written what the terminal can show, whatever the
  // encoding asked for.
  bool terminalEncoding = false;
};

// What the run is given to show with; the batch mode has no console.
struct RunScreen {
  Console* console = nullptr;
  PrinterTrap printerTrap{};  // the printer's message; empty: printer failures propagate
  FileStatus fileStatus{};
  ScreenLines* screenLines = nullptr;
};

// What the caller says as the run goes; an empty member says nothing.
struct RunHooks {
  // Before each worksheet, with its place in the list ("Worksheet 12 of 500 (RIN 345)").
  std::function<void(std::size_t index, std::size_t total, std::int32_t rin)> progress;
  // An item that gets no worksheet: says why and returns true.
  std::function<bool(std::size_t index, std::int32_t rin)> skipped;
  // After each worksheet: written, or the individual is deleted.
  std::function<void(std::int32_t rin, WorksheetResult result)> finished;
  // A printer that is a database file, checked before each worksheet: says so and gives the
  // worksheet up (throws). Empty: the whole destination is checked against the database once, and
  // the run refused (70), before anything is written.
  std::function<void(const std::string& path)> printerRefused;
  // A worksheet that failed on the database, not on the output: it is taken out of the output
  // again, this says so, and the run goes on with the next RIN. Empty: the failure ends the run.
  std::function<void(std::int32_t rin, const MerlixError& failure)> worksheetFailed;
  // How the threads of a run formatted ahead are started; empty: startSideThread.
  ThreadStarter startThread;
  // What the worksheets formatted ahead and not yet written may hold, at most.
  std::size_t mostBytesAhead = kMostBytesAhead;
};

void runWorksheets(const Database& database, const WorksheetSettings& settings, std::span<const std::int32_t> rins,
                   const RunDestination& destination, const Clock& clock, FileSystem& files,
                   const RunScreen& screen = {}, const RunHooks& hooks = {});

}  // namespace merlix
