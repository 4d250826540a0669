// The output layer's lines and pieces, shared by the three targets; what only one target does
// is in output_screen.cpp, output_printer.cpp and output_file.cpp.
#include "worksheet/worksheet_output.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/ascii_text.h"
#include "platform/error.h"
#include "platform/text_encoding.h"
#include "platform/text_screen.h"
#include "worksheet/output_parts.h"

namespace merlix {
namespace {

constexpr char kFormFeed = 12;

// Text of the File target, no line end in it: the bytes as they are in code page 437, else
// each as its character in the encoding.
[[gnu::always_inline]] inline void writeFileText(WorksheetOutput& out, std::string_view text) {
  const TextEncoding encoding = out.devices.fileEncoding;
  if (encoding == TextEncoding::Cp437) {
    writeAllToFile(out, text);
    return;
  }
  out.encoded.clear();
  for (char ch : text) appendCharacter(out.encoded, ch, encoding);
  writeAllToFile(out, out.encoded);
}

// A line of the File target: no margin, wrapping or codes in a file, the text goes as it is.
void writeFileLine(WorksheetOutput& out, std::string_view text) {
  if (out.devices.fileEncoding == TextEncoding::Cp437) {
    bufferLine(fileBuffer(out), text);
  } else {
    writeFileText(out, text);
    writeAllToFile(out, "\r\n");
  }
  out.column = 0;
}

// A piece of output under construction. The column moves as each byte is added, by the rules
// of the device; screen bytes go straight to the screen, the others are sent as one piece.
struct Piece {
  // One piece at a time: its bytes go where the last piece's went, room and all.
  explicit Piece(WorksheetOutput& outIn) : out(outIn), bytes(outIn.pieceBytes) { bytes.clear(); }
  Piece(const Piece&) = delete;
  Piece& operator=(const Piece&) = delete;

  WorksheetOutput& out;
  std::string& bytes;

  // The sheets the printer output is drawn on, if any.
  PrintedPages* sheets() const { return out.target == OutputTarget::Printer ? out.devices.printedPages : nullptr; }

  void lineEnd() {
    if (out.target == OutputTarget::Screen) {
      endScreenLine(out);
    } else {
      bytes += "\r\n";
      if (PrintedPages* drawn = sheets()) printLineEnd(*drawn);
    }
    out.column = 0;
  }

  // count line ends (a top margin): at once when no sheets are drawn.
  void lineEnds(int count) {
    if (out.target == OutputTarget::Printer && !sheets() && count > 0) {
      static constexpr std::string_view kLineEnds = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
      for (auto left = static_cast<std::size_t>(count); left > 0;) {
        const std::size_t now = std::min(left, kLineEnds.size() / 2);
        bytes.append(kLineEnds.substr(0, 2 * now));
        left -= now;
      }
      out.column = 0;
      return;
    }
    for (int i = 0; i < count; ++i) lineEnd();
  }

  // The form-feed line; on the sheets, the end of the sheet.
  void formFeedLine() {
    bytes += kFormFeed;
    bytes += "\r\n";
    out.column = 0;
    if (PrintedPages* drawn = sheets()) printFormFeedLine(*drawn);
  }

  // One character of the text, or with code set a printer control code: sent, never drawn.
  void put(char ch, bool code = false) {
    switch (out.target) {
      case OutputTarget::Screen: putOnScreen(out, ch); break;
      case OutputTarget::Printer: {
        bytes += ch;
        if (PrintedPages* drawn = sheets(); drawn && !code) printText(*drawn, std::string_view(&ch, 1));
        auto byte = static_cast<unsigned char>(ch);
        if (byte == 13) {
          out.column = 0;
        } else if (byte >= 32) {
          if (++out.column == out.lineWidth) lineEnd();
        }
        break;
      }
      default:
        appendCharacter(bytes, ch, out.devices.fileEncoding);
        ++out.column;
        break;
    }
  }

  void put(std::string_view text) {
    // Most printer text is printable and ends before the line width: it moves the column by
    // its length and is not drawn.
    if (out.target == OutputTarget::Printer && !sheets() &&
        out.column + static_cast<int>(text.size()) < out.lineWidth && allPrintable(text)) {
      bytes.append(text);
      out.column += static_cast<int>(text.size());
      return;
    }
    for (char ch : text) put(ch);
  }

  static bool allPrintable(std::string_view text) {
    // The least byte, without a branch for each: a loop the compiler can do many bytes at a time.
    unsigned char least = 255;
    for (char ch : text) least = std::min(least, static_cast<unsigned char>(ch));
    return least >= 32;
  }

  // The next character stands in column c; a line already past it is ended first.
  void tab(int c) {
    if (out.target == OutputTarget::Printer) c = std::min(c, out.lineWidth);
    if (out.column > c - 1) lineEnd();
    // Blanks short of the line width only move the column: on a printer that draws no sheets
    // they go at once.
    if (out.target == OutputTarget::Printer && !sheets() && out.column < c - 1) {
      bytes.append(static_cast<std::size_t>(c - 1 - out.column), ' ');
      out.column = c - 1;
    }
    while (out.column < c - 1) put(' ');
  }

  void leftMargin() {
    if (out.target == OutputTarget::Printer && out.margin > 0) tab(out.margin);
  }

  // The codes that switch to compressed print (compressedAfter) or back to normal.
  void compressedCodes(const std::array<std::uint8_t, 5>& codes, int count, bool compressedAfter) {
    if (!out.settings.printer.compressed) return;
    count = std::clamp(count, 0, static_cast<int>(codes.size()));
    for (int i = 0; i < count; ++i) put(static_cast<char>(codes[static_cast<std::size_t>(i)]), true);
    if (PrintedPages* drawn = sheets()) printPitch(*drawn, compressedAfter);
  }

  void send() {
    if (bytes.empty()) return;
    if (out.target == OutputTarget::Printer) {
      sendToPrinter(out, bytes);
    } else if (out.target == OutputTarget::File) {
      writeAllToFile(out, bytes);
    }
    bytes.clear();
  }
};

// The printer's bytes may go straight into its buffer: the job has begun (nothing waits for
// it) and no sheets are drawn.
bool plainPrinter(const WorksheetOutput& out) {
  return out.target == OutputTarget::Printer && !out.devices.printedPages && out.jobStarted;
}

// How many bytes from the start of text are printable (32 or more), up to most: eight bytes at
// a time, as a byte below 32 is the first to borrow in the subtraction and one above 127 never
// sets its high bit in ~word.
std::size_t printableRun(std::string_view text, std::size_t most) {
  text = text.substr(0, most);
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    if (((word - 32 * kOnes) & ~word & kHighs) != 0) break;
  }
  while (at < text.size() && static_cast<unsigned char>(text[at]) >= 32) ++at;
  return at;
}

// Whether text holds no control code (below 32), which would move the column otherwise than a
// character does.
bool noControlCodes(std::string_view text) { return printableRun(text, text.size()) == text.size(); }

// A tabbed printer line put together whole, when no piece of it needs the piece's rules
// character by character (see writePlainPrinterLine): no tab or margin is passed already, no
// text holds a control code or reaches the line width. False, having written nothing, else.
bool writePlainPrinterTabbedLine(WorksheetOutput& out, std::span<const TabbedPiece> pieces) {
  if (!plainPrinter(out)) return false;
  std::array<char, 2 * 256> line;
  std::size_t size = 0;
  int column = out.column;
  const auto tabTo = [&](int c) {
    c = std::min(c, out.lineWidth);
    if (column > c - 1) return false;
    const auto blanks = static_cast<std::size_t>(c - 1 - column);
    if (size + blanks > line.size()) return false;
    std::memset(line.data() + size, ' ', blanks);
    size += blanks;
    column = c - 1;
    return true;
  };
  if (out.margin > 0 && !tabTo(out.margin)) return false;
  for (const TabbedPiece& part : pieces) {
    if (part.tabColumn > 0 && !tabTo(part.tabColumn)) return false;
    if (column + static_cast<int>(part.text.size()) >= out.lineWidth || size + part.text.size() + 2 > line.size() ||
        !noControlCodes(part.text))
      return false;
    std::memcpy(line.data() + size, part.text.data(), part.text.size());
    size += part.text.size();
    column += static_cast<int>(part.text.size());
  }
  line[size++] = '\r';
  line[size++] = '\n';
  bufferBytes(out.buffer, std::string_view(line.data(), size));
  out.column = 0;
  return true;
}

// A printer line that needs none of the piece's rules character by character (the job has
// begun, no sheets are drawn, the text ends before the line width): its margin blanks, text and
// line end go straight into the printer's buffer, as a File line does. A control code in such a
// text moves the column back or not at all, so it never reaches the width either. The bytes and
// the column are those writeDeviceLine gives it; false, having written nothing, for any other
// line.
bool writePlainPrinterLine(WorksheetOutput& out, std::string_view text) {
  if (!plainPrinter(out)) return false;
  int start = out.column;
  if (!text.empty() && out.margin > 0) {
    const int marginColumn = std::min(out.margin, out.lineWidth) - 1;
    if (out.column > marginColumn) return false;  // the margin ends the line first
    start = marginColumn;
  }
  if (start + static_cast<int>(text.size()) >= out.lineWidth) return false;
  static constexpr std::string_view kBlanks =
      "                                                                                ";
  const auto blanks = static_cast<std::size_t>(start - out.column);
  OutputBuffer& buffer = out.buffer;
  if (buffer.block && blanks <= kBlanks.size() && blanks + text.size() + 2 < kOutputBlock - buffer.used) {
    char* to = buffer.block.get() + buffer.used;
    copyShort(to, kBlanks.data(), blanks);
    copyShort(to + blanks, text.data(), text.size());
    to[blanks + text.size()] = '\r';
    to[blanks + text.size() + 1] = '\n';
    buffer.used += blanks + text.size() + 2;
  } else {
    bufferBytes(buffer, std::string(blanks, ' '));
    bufferLine(buffer, text);
  }
  out.column = 0;
  return true;
}

// One character as a piece puts it on a printer that draws no sheets, straight into the buffer.
void putPlainPrinterChar(WorksheetOutput& out, char ch) {
  bufferBytes(out.buffer, std::string_view(&ch, 1));
  const auto byte = static_cast<unsigned char>(ch);
  if (byte == 13) {
    out.column = 0;
  } else if (byte >= 32 && ++out.column == out.lineWidth) {
    bufferBytes(out.buffer, "\r\n");
    out.column = 0;
  }
}

// writeChars on a printer the job has begun on that draws no sheets: the bytes a piece would
// make of them, each run of printable characters that ends before the line width at once, go
// straight into the buffer, which the piece would have sent them to.
void writePlainPrinterChars(WorksheetOutput& out, std::string_view text) {
  while (!text.empty()) {
    while (out.column < out.margin - 1) putPlainPrinterChar(out, ' ');
    std::size_t run = 0;
    if (out.column < out.lineWidth - 1)
      run = printableRun(text, static_cast<std::size_t>(out.lineWidth - 1 - out.column));
    if (run > 0) {
      bufferBytes(out.buffer, text.substr(0, run));
      out.column += static_cast<int>(run);
    } else {
      putPlainPrinterChar(out, text[0]);
      run = 1;
    }
    text.remove_prefix(run);
  }
}

// writeWorksheetLine on the screen and the printer.
[[gnu::noinline]] void writeDeviceLine(WorksheetOutput& out, std::string_view text) {
  if (writePlainPrinterLine(out, text)) return;
  Piece piece{out};
  if (!text.empty()) piece.leftMargin();
  piece.put(text);
  piece.lineEnd();
  piece.send();
}

void newPage(WorksheetOutput& out) {
  Piece piece{out};
  piece.formFeedLine();
  piece.lineEnds(out.settings.printer.topMargin);
  piece.send();
  out.linesOnPage = out.settings.printer.topMargin;
}

}  // namespace

void openOutput(WorksheetOutput& out) {
  out.target = out.settings.outputTarget;
  out.column = 0;
  out.jobStarted = false;
  out.printerHoldsBytes = false;
  out.pendingPrinterBytes.clear();
  clearBuffer(out.buffer);
  out.screenRow = {};
  const PrinterSettings& printer = out.settings.printer;
  switch (out.target) {
    case OutputTarget::Printer: {
      openPrinterOutput(out);
      Piece piece{out};
      piece.lineEnds(printer.topMargin);
      piece.send();
      out.linesOnPage = printer.topMargin;
      break;
    }
    case OutputTarget::File:
      openFileOutput(out);
      if (out.devices.fileStatus.opened)
        out.devices.fileStatus.opened(withoutTrailingBlanks(out.settings.outputFileName));
      break;
    case OutputTarget::Screen: console(out); break;
    default: fail(kBadArgument, "no output target chosen");
  }
}

void writeTitle(WorksheetOutput& out, std::string_view centredTitle, std::string_view bareTitle) {
  Piece piece{out};
  switch (out.target) {
    case OutputTarget::Screen:
      clearScreen(console(out).screen);
      out.column = 0;
      piece.put(centredTitle);
      piece.lineEnd();
      break;
    case OutputTarget::Printer: {
      startPrinterJob(out, bareTitle);
      sendPendingPrinterBytes(out);
      // The title and the empty line after it, as any other line (an empty title still gets
      // its margin).
      if (centredTitle.empty()) {
        piece.leftMargin();
        piece.lineEnd();
        piece.send();
      } else {
        writeDeviceLine(out, centredTitle);
      }
      writeBlank(out);
      piece.compressedCodes(out.settings.printer.compressedOnCodes, out.settings.printer.compressedOnCount, true);
      piece.send();
      // The head (title, identification line, parents, events and the empty lines between)
      // is 12 printed lines with no page test.
      out.linesOnPage += 12;
      // The job begins on paper with its title.
      endPrinterBlock(out);
      break;
    }
    case OutputTarget::File:
      writeWorksheetLine(out, centredTitle);
      if (out.devices.fileStatus.titled) out.devices.fileStatus.titled(bareTitle);
      break;
    default: break;
  }
}

void writeWorksheetLine(WorksheetOutput& out, std::string_view text) {
  if (out.target == OutputTarget::File) {
    writeFileLine(out, text);
    return;
  }
  writeDeviceLine(out, text);
}

void writeNamingLine(WorksheetOutput& out, std::string_view text, std::int32_t rin, std::size_t nameColumn) {
  if (out.target == OutputTarget::Screen && out.devices.screenLines && nameColumn <= text.size())
    out.nextPerson = NamedPerson{rin, nameColumn, std::string(text.substr(nameColumn))};
  writeWorksheetLine(out, text);
  out.nextPerson = {};
}

void finishPrinterLineAside(WorksheetOutput& out, const char* start, std::size_t length) {
  // From a copy: the long way writes into the block where the line lies.
  LineScratch copy;
  std::memcpy(copy.data(), start, length);
  writeWorksheetLine(out, std::string_view(copy.data(), length));
}

void writeWorksheetLines(WorksheetOutput& out, std::span<const std::string_view> texts) {
  std::size_t blanks = 0;
  OutputBuffer* block = nullptr;
  char* to = blockRoom(out, blanks, block);
  // The room for all: kLineRoom for each past the first, which blockRoom found.
  const bool printer = out.target == OutputTarget::Printer;
  bool whole = to && kOutputBlock - block->used >= texts.size() * (kLineRoom + blanks);
  // On the printer each line is a plain one (the column is 0 after the first, so each has the
  // same margin): it has text and ends short of the line width.
  for (std::size_t i = 0; whole && printer && i < texts.size(); ++i) {
    const int startColumn = (i == 0 ? out.column : 0) + static_cast<int>(blanks);
    whole = !texts[i].empty() && startColumn + static_cast<int>(texts[i].size()) < out.lineWidth &&
            (i == 0 || out.margin <= 0 || std::min(out.margin, out.lineWidth) - 1 == static_cast<int>(blanks));
  }
  if (!whole) {
    for (const std::string_view text : texts) writeWorksheetLine(out, text);
    return;
  }
  to -= blanks;
  for (const std::string_view text : texts) {
    if (blanks > 0) std::memset(to, ' ', blanks);
    to += blanks;
    copyShort(to, text.data(), text.size());
    to += text.size();
    to[0] = '\r';
    to[1] = '\n';
    to += 2;
  }
  block->used = static_cast<std::size_t>(to - block->block.get());
  out.column = 0;
}

void finishNamingLine(WorksheetOutput& out, const LinePlace& place, const char* end, std::int32_t rin,
                      std::size_t nameColumn) {
  if (out.target == OutputTarget::Screen) {
    writeNamingLine(out, std::string_view(place.start, static_cast<std::size_t>(end - place.start)), rin, nameColumn);
    return;
  }
  finishLine(out, place, end);
}

void writeBlank(WorksheetOutput& out) {
  if (out.target == OutputTarget::File) {
    writeAllToFile(out, "\r\n");
    out.column = 0;
    return;
  }
  if (plainPrinter(out)) {
    bufferBytes(out.buffer, "\r\n");
    out.column = 0;
    return;
  }
  Piece piece{out};
  piece.lineEnd();
  piece.send();
}

// A tab in the File target: blanks up to column c - 1, or a line end and c - 1 blanks when the
// line is already past it.
void fileTab(WorksheetOutput& out, int c) {
  static constexpr std::string_view kBlanks =
      "                                                                                ";
  if (out.column > c - 1) {
    writeAllToFile(out, "\r\n");
    out.column = 0;
  }
  for (int blanks = c - 1 - out.column; blanks > 0;) {
    const int now = std::min(blanks, static_cast<int>(kBlanks.size()));
    writeAllToFile(out, kBlanks.substr(0, static_cast<std::size_t>(now)));
    blanks -= now;
  }
  out.column = c - 1;
}

void writeTabbedLine(WorksheetOutput& out, std::span<const TabbedPiece> pieces) {
  if (out.target == OutputTarget::File) {
    for (const TabbedPiece& part : pieces) {
      if (part.tabColumn > 0) fileTab(out, part.tabColumn);
      writeFileText(out, part.text);
      out.column += static_cast<int>(part.text.size());
    }
    writeAllToFile(out, "\r\n");
    out.column = 0;
    return;
  }
  if (writePlainPrinterTabbedLine(out, pieces)) return;
  Piece piece{out};
  piece.leftMargin();
  for (const TabbedPiece& part : pieces) {
    if (part.tabColumn > 0) piece.tab(part.tabColumn);
    piece.put(part.text);
  }
  piece.lineEnd();
  piece.send();
}

void startBlock(WorksheetOutput& out, int lines) {
  if (out.target != OutputTarget::Printer) return;
  endPrinterBlock(out);
  if (out.linesOnPage + lines >= out.pageLimit) newPage(out);
  out.linesOnPage += lines;
}

void countLines(WorksheetOutput& out, int lines) {
  if (out.target != OutputTarget::Printer) return;
  endPrinterBlock(out);
  out.linesOnPage += lines;
  if (out.linesOnPage >= out.pageLimit) newPage(out);
}

void writeChar(WorksheetOutput& out, char ch) {
  Piece piece{out};
  if (out.target == OutputTarget::Printer) {
    while (out.column < out.margin - 1) piece.put(' ');
  }
  piece.put(ch);
  piece.send();
}

void writeChars(WorksheetOutput& out, std::string_view text) {
  if (out.target == OutputTarget::File) {
    writeFileText(out, text);
    out.column += static_cast<int>(text.size());
    return;
  }
  // Printable characters past the margin that end before the line width only move the column.
  if (plainPrinter(out) && out.column >= out.margin - 1 &&
      out.column + static_cast<int>(text.size()) < out.lineWidth - 1 && noControlCodes(text)) {
    bufferBytes(out.buffer, text);
    out.column += static_cast<int>(text.size());
    return;
  }
  if (plainPrinter(out)) {
    writePlainPrinterChars(out, text);
    return;
  }
  // What writeChar does for each character in turn, sent as one piece.
  Piece piece{out};
  if (out.target != OutputTarget::Printer) {
    for (char ch : text) piece.put(ch);
    piece.send();
    return;
  }
  while (!text.empty()) {
    while (out.column < out.margin - 1) piece.put(' ');
    // Printable characters that end before the line width only move the column (and leave it
    // past the margin): they go at once.
    std::size_t run = 0;
    if (!piece.sheets() && out.column < out.lineWidth - 1) {
      const auto room = static_cast<std::size_t>(out.lineWidth - 1 - out.column);
      while (run < text.size() && run < room && static_cast<unsigned char>(text[run]) >= 32) ++run;
    }
    if (run > 0) {
      piece.bytes.append(text.data(), run);
      out.column += static_cast<int>(run);
    } else {
      piece.put(text[0]);
      run = 1;
    }
    text.remove_prefix(run);
  }
  piece.send();
}

void endLine(WorksheetOutput& out) {
  if (out.target == OutputTarget::File) {
    writeAllToFile(out, "\r\n");
    out.column = 0;
    return;
  }
  if (plainPrinter(out)) {
    bufferBytes(out.buffer, "\r\n");
    out.column = 0;
    return;
  }
  Piece piece{out};
  piece.lineEnd();
  piece.send();
}

void abandonOutput(WorksheetOutput& out) noexcept {
  clearBuffer(out.buffer);
  if (out.target == OutputTarget::Printer && out.devices.printer) {
    // A worksheet that failed on the database leaves the printer to the ones that follow.
    const bool runGoesOn = out.devices.moreJobsFollow && !(out.devices.outputFailed && *out.devices.outputFailed);
    runGoesOn ? out.devices.printer->abandonJobInSeries() : out.devices.printer->abandonJob();
  }
  if (out.target == OutputTarget::File || !out.devices.singleOutput) abandonFileOutput(out);
}

void closeOutput(WorksheetOutput& out) {
  switch (out.target) {
    case OutputTarget::Printer: {
      Piece piece{out};
      piece.compressedCodes(out.settings.printer.compressedOffCodes, out.settings.printer.compressedOffCount, false);
      piece.send();
      piece.formFeedLine();
      if (!out.jobStarted) {
        startPrinterJob(out, "");
        sendPendingPrinterBytes(out);
      }
      piece.send();
      finishPrinterJob(out);
      break;
    }
    case OutputTarget::File: closeFileOutput(out); break;
    case OutputTarget::Screen: closeScreenOutput(out); break;
    default: break;
  }
  out.target = OutputTarget::None;
}

void sendWrittenBytes(WorksheetOutput& out) {
  if (out.target == OutputTarget::Printer) flushPrinter(out);
  if (out.target == OutputTarget::File) flushBuffer(fileBuffer(out));
}

}  // namespace merlix
