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
#include "platform/printed_pages.h"
#include "worksheet/devices.h"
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
  // The output file while it is open.
  std::unique_ptr<AppendingFile> file;
  // Where the printed sheets stood at openOutput, to go back to when the worksheet is given up.
  PrintedPagesMark sheetsAtOpen;
  // The Screen target's row so far, kept in the devices' screen lines once complete.
  ScreenRow screenRow;
};

void openOutput(WorksheetOutput& out);
void writeTitle(WorksheetOutput& out, std::string_view centredTitle, std::string_view bareTitle);
void writeLine(WorksheetOutput& out, std::string_view text);
void writeBlank(WorksheetOutput& out);
void writeTabbedLine(WorksheetOutput& out, std::span<const TabbedPiece> pieces);
void startBlock(WorksheetOutput& out, int lines);
void countLines(WorksheetOutput& out, int lines);
void writeChar(WorksheetOutput& out, char ch);
void endLine(WorksheetOutput& out);
void closeOutput(WorksheetOutput& out);
// Gives up a worksheet that failed half way: the output file is cut back to the length it had
// at openOutput, so that it holds only whole worksheets, and closed. Nothing printed can be
// taken back.
void abandonOutput(WorksheetOutput& out) noexcept;

// The printer line width of a settings record: paperWidth - rightMargin when over 80, else 80.
int printerLineWidth(const PrinterSettings& printer);

}  // namespace merlix
