#pragma once
// The output layer of one worksheet: lines, blank lines, tabbed lines, single characters and
// block announcements, turned into what the screen, the printer or the output file receives.
// One worksheet is one pass from openOutput to closeOutput.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "worksheet/devices.h"
#include "worksheet/output_buffer.h"
#include "worksheet/worksheet_settings.h"

namespace merlix {

// One piece of a tabbed line: a tab to a 1-based column (0: no tab), then the text.
struct TabbedPiece {
  int tabColumn = 0;
  std::string text;
};

struct WorksheetOutput {
  WorksheetOutput(const WorksheetSettings& settingsIn, const WorksheetDevices& devicesIn)
      : settings(settingsIn), devices(devicesIn) {}

  const WorksheetSettings& settings;
  const WorksheetDevices& devices;
  OutputTarget target = OutputTarget::None;
  int column = 0;       // characters on the current device line; control bytes do not count
  int linesOnPage = 0;  // printer only, top margin included
  int pageLimit = 0;
  int lineWidth = 80;
  int margin = 0;       // the left margin as applied: never wider than the line
  // The printer job starts at writeTitle, because a spooled job wants its title; the top
  // margin lines written before it wait here.
  bool jobStarted = false;
  std::string pendingPrinterBytes;
  // The output file while it is open; an error that leaves a worksheet half written closes it
  // with the output.
  std::unique_ptr<AppendingFile> file;
  // The printer's and the File target's bytes on their way (the File target of a held output
  // uses the held one's).
  OutputBuffer buffer;
};

// The File target's output kept open from one worksheet to the next, for a run that writes a
// whole list into one output (the batch mode). The first worksheet written opens the file (or
// takes the stream) and makes the database-file check, once for the run; the bytes of all the
// worksheets go through one buffer; closeHeldOutput sends the rest and closes the file.
struct HeldOutput {
  std::unique_ptr<AppendingFile> file;
  OutputBuffer buffer;
};

void openOutput(WorksheetOutput& out);
void writeTitle(WorksheetOutput& out, std::string_view centredTitle, std::string_view bareTitle);
void writeLine(WorksheetOutput& out, std::string_view text);
void writeBlank(WorksheetOutput& out);
void writeTabbedLine(WorksheetOutput& out, std::span<const TabbedPiece> pieces);
void startBlock(WorksheetOutput& out, int lines);
void countLines(WorksheetOutput& out, int lines);
void writeChar(WorksheetOutput& out, char ch);
// writeChar for each character of text in turn.
void writeChars(WorksheetOutput& out, std::string_view text);
void endLine(WorksheetOutput& out);
void closeOutput(WorksheetOutput& out);
// After a failure in the middle of a worksheet: hands the device what was written before it,
// so nothing written is lost. A failure of that sending is thrown instead.
void sendWrittenBytes(WorksheetOutput& out);
void closeHeldOutput(HeldOutput& held);

// The printer line width of a settings record: paperWidth - rightMargin when over 80, else 80.
int printerLineWidth(const PrinterSettings& printer);

}  // namespace merlix
