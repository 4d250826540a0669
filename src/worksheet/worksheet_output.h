#pragma once
// The output layer of one worksheet: lines, blank lines, tabbed lines, single characters and
// block announcements, turned into what the screen, the printer or the output file receives.
// One worksheet is one pass from openOutput to closeOutput.
#include <algorithm>
#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/output_buffer.h"
#include "platform/printed_pages.h"
#include "worksheet/devices.h"
#include "worksheet/worksheet_settings.h"

namespace merlix {

struct RecordedJob;  // printer_calls.h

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
  // The host directory of the database the worksheet is read from, whose files the File
  // target never writes; none: no database to keep.
  const std::string* databaseDirectory = nullptr;
  OutputTarget target = OutputTarget::None;
  int column = 0;       // characters on the current device line; control bytes do not count
  int linesOnPage = 0;  // printer only, top margin included
  int pageLimit = 0;
  int lineWidth = 80;
  int margin = 0;  // the left margin as applied: never wider than the line
  // The printer job starts at writeTitle, because a spooled job wants its title; the top
  // margin lines written before it wait here.
  bool jobStarted = false;
  bool printerHoldsBytes = false;  // the printer keeps its bytes in blocks of its own (a file)
  std::string pendingPrinterBytes;
  // The output file while it is open.
  std::unique_ptr<AppendingFile> file;
  // Where the printed sheets stood at openOutput, to go back to when the worksheet is given up.
  PrintedPagesMark sheetsAtOpen;
  // The Screen target's row so far, kept in the devices' screen lines once complete.
  ScreenRow screenRow;
  // The person the next row begun on the screen names (writeNamingLine).
  NamedPerson nextPerson;
  // The printer's and the File target's bytes on their way (the File target of a single output
  // uses the single one's).
  OutputBuffer buffer;
  std::string encoded;     // the File target's text in its encoding, when that is not code page 437
  std::string pieceBytes;  // the printer's and the screen's piece of output being made
};

// The File target's output kept open from one worksheet to the next, for a run that writes a
// whole list into one output (the batch mode). Its owner opens it (openSingleOutput: the file, or
// the stream, and the database-file check, once for the run) before the first worksheet and
// closes it (closeSingleOutput) after the last; the bytes of all the worksheets go through one
// buffer. A
// worksheet that fails leaves the output as it stood before it: the positions below, counted
// in bytes from the opening, tell how far that is.
struct SingleOutput {
  std::unique_ptr<AppendingFile> file;
  std::ostream* stream = nullptr;  // instead of the file
  OutputBuffer buffer;
  std::uint64_t sent = 0;                    // bytes the file or the stream has taken
  std::uint64_t worksheetStart = 0;          // where the worksheet being written begins
  std::vector<std::uint64_t> worksheetEnds;  // the ends of the whole worksheets not all sent
  std::uint64_t wholeSent = 0;               // the end of the last whole worksheet sent
  // A send failed and the output was cut back to its whole worksheets: nothing more is sent.
  bool broken = false;
};

// A line made in place: its bytes put at lineStart one after another, at most kLongestLine of
// them, with kLineRoom in all to write into (the rest is slack for pieces copied in whole
// words), then written by finishLine. The line is made straight in the File target's block when
// it goes there as it is (code page 437) and the block has the room; else in scratch, and
// finishLine writes it as writeWorksheetLine does. Nothing else may be written in between.
constexpr std::size_t kLongestLine = 160;
constexpr std::size_t kLineRoom = 256;
using LineScratch = std::array<char, kLineRoom>;
// Where a line is made: its start, and the block it is made in with the margin blanks still to
// go before it (no block: in scratch).
struct LinePlace {
  char* start = nullptr;
  OutputBuffer* block = nullptr;
  std::size_t blanks = 0;
};
inline LinePlace lineStart(WorksheetOutput& out, LineScratch& scratch);
// writeWorksheetLine of the line from its start to end (writeNamingLine, naming rin from
// nameColumn).
inline void finishLine(WorksheetOutput& out, const LinePlace& place, const char* end);
void finishNamingLine(WorksheetOutput& out, const LinePlace& place, const char* end, std::int32_t rin,
                      std::size_t nameColumn);

void openOutput(WorksheetOutput& out);
void writeTitle(WorksheetOutput& out, std::string_view centredTitle, std::string_view bareTitle);
// One line of the worksheet: on the printer with the left margin, wrapped at the line width.
void writeWorksheetLine(WorksheetOutput& out, std::string_view text);
// writeWorksheetLine for a line that names a person by RIN, the name from column nameColumn
// (0-based) of text: the screen rows kept for the pause carry the RIN. The bytes are those of
// writeWorksheetLine.
void writeNamingLine(WorksheetOutput& out, std::string_view text, std::int32_t rin, std::size_t nameColumn);
// writeWorksheetLine of each text in turn; where each goes straight into the block, with one
// test for room. Each text is at most kLongestLine bytes.
void writeWorksheetLines(WorksheetOutput& out, std::span<const std::string_view> texts);
void writeBlank(WorksheetOutput& out);
void writeTabbedLine(WorksheetOutput& out, std::span<const TabbedPiece> pieces);
void startBlock(WorksheetOutput& out, int lines);
void countLines(WorksheetOutput& out, int lines);
void writeChar(WorksheetOutput& out, char ch);
// writeChar for each character of text in turn.
void writeChars(WorksheetOutput& out, std::string_view text);
void endLine(WorksheetOutput& out);
void closeOutput(WorksheetOutput& out);
// After a failure in the middle of a worksheet: hands the device what was written before it.
// For the printer, which cannot take back what it was given anyway. A failure of that sending
// is thrown instead.
void sendWrittenBytes(WorksheetOutput& out);
// Opens the single output where the devices' File target points (their file stream, the standard
// output, or the settings' output file), after the same checks as a file of a worksheet's own
// against the database in databaseDirectory (its host directory).
void openSingleOutput(SingleOutput& single, const std::string& databaseDirectory, const WorksheetSettings& settings,
                      const WorksheetDevices& devices);
// Sends what the single output still holds and closes its file. After a failed send, only closes.
void closeSingleOutput(SingleOutput& single);
// A whole worksheet's File bytes, formatted elsewhere (in pieces, one after another), into the
// single output as writing it there would have put them; a failure of the output leaves it as it
// stood before the worksheet.
void writeSingleOutputWorksheet(SingleOutput& single, std::span<const std::string_view> pieces);
// Gives up a worksheet that failed half way: its bytes still on their way are dropped, and the
// output file is cut back to the length it had where the worksheet began, so that it holds only
// whole worksheets; a file of its own is closed. Nothing printed can be taken back.
void abandonOutput(WorksheetOutput& out) noexcept;

// After the last worksheet of a run on the printer: what the printer still holds of the jobs it
// finished in series is written, with the printer's message and retry as within a worksheet.
void endPrinterSeries(const WorksheetSettings& settings, const WorksheetDevices& devices);

// Makes the printer calls a worksheet recorded elsewhere (printer_calls.h) to the devices'
// printer, with the message and retry of a worksheet printed there; a printer failure gives the
// job up and goes on, as it does from within the worksheet.
void replayPrinterCalls(const RecordedJob& recorded, const WorksheetSettings& settings,
                        const WorksheetDevices& devices);

// The printer line width of a settings record: paperWidth - rightMargin when over 80, else 80.
int printerLineWidth(const PrinterSettings& printer);

// Where the next line may be made in place (in block), its margin blanks (printer only) not
// written yet before it; null when it may not: the File target's block when the text goes there
// as it is (code page 437), the printer's when the line may go straight into it (the job has
// begun, no sheets are drawn, the margin is not passed) and either has the room.
inline char* blockRoom(WorksheetOutput& out, std::size_t& blanks, OutputBuffer*& block) {
  blanks = 0;
  if (out.target == OutputTarget::File) {
    if (out.devices.fileEncoding != TextEncoding::Cp437) return nullptr;
    block = out.devices.singleOutput ? &out.devices.singleOutput->buffer : &out.buffer;
  } else if (out.target == OutputTarget::Printer && !out.devices.printedPages && out.jobStarted) {
    if (out.margin > 0) {
      const int marginColumn = std::min(out.margin, out.lineWidth) - 1;
      if (out.column > marginColumn || marginColumn - out.column > static_cast<int>(kLongestLine)) return nullptr;
      blanks = static_cast<std::size_t>(marginColumn - out.column);
    }
    block = &out.buffer;
  } else {
    return nullptr;
  }
  if (!block->block || kOutputBlock - block->used < kLineRoom + blanks) return nullptr;
  return block->block.get() + block->used + blanks;
}

inline LinePlace lineStart(WorksheetOutput& out, LineScratch& scratch) {
  LinePlace place;
  if (char* room = blockRoom(out, place.blanks, place.block)) {
    place.start = room;
    return place;
  }
  return LinePlace{scratch.data()};
}

// A printer line made in place that writePlainPrinterLine would not take (no text, or it
// reaches the line width): written the long way.
void finishPrinterLineAside(WorksheetOutput& out, const char* start, std::size_t length);

// A printer line made in place: as writePlainPrinterLine takes it, its margin only when it has
// text and short of the line width.
inline void finishPrinterLineInPlace(WorksheetOutput& out, char* start, std::size_t length, std::size_t blanks) {
  if (length == 0 || out.column + static_cast<int>(blanks + length) >= out.lineWidth) {
    finishPrinterLineAside(out, start, length);
    return;
  }
  for (std::size_t i = 1; i <= blanks; ++i) start[-static_cast<std::ptrdiff_t>(i)] = ' ';
  start[length] = '\r';
  start[length + 1] = '\n';
  out.buffer.used += blanks + length + 2;
  out.column = 0;
}

inline void finishLine(WorksheetOutput& out, const LinePlace& place, const char* end) {
  const auto length = static_cast<std::size_t>(end - place.start);
  if (!place.block) {
    writeWorksheetLine(out, std::string_view(place.start, length));
    return;
  }
  if (out.target == OutputTarget::Printer) {
    finishPrinterLineInPlace(out, place.start, length, place.blanks);
    return;
  }
  place.start[length] = '\r';
  place.start[length + 1] = '\n';
  place.block->used += length + 2;
  out.column = 0;
}

}  // namespace merlix
