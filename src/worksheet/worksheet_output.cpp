#include "worksheet/worksheet_output.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <utility>

#include "database/database_files.h"
#include "database/destination_guard.h"
#include "platform/ascii_text.h"
#include "platform/error.h"
#include "platform/text_encoding.h"
#include "platform/text_screen.h"

namespace merlix {
namespace {

constexpr char kFormFeed = 12;

Console& console(const WorksheetOutput& out) {
  if (!out.devices.console) fail(68, "no console for the screen output");
  return *out.devices.console;
}

// Runs one printer operation until it succeeds: a printer that is off or out of paper goes to
// the trap, which returns when the user wants the operation tried again.
template <typename Operation>
void withPrinterRetry(const WorksheetOutput& out, Operation operation) {
  for (;;) {
    try {
      operation();
      return;
    } catch (const MerlixError& error) {
      // A printer the user may not write to is one they can mend too (the device's group,
      // its permissions) while the message waits.
      const bool mendable =
          error.number == kDeviceTimeout || error.number == kOutOfPaper || error.number == kPermissionDenied;
      if (!mendable || !out.devices.printerTrap) throw;
      try {
        out.devices.printerTrap(error);
      } catch (const OutputAbandoned&) {
        // The worksheet is given up: none of it stays on the printed sheets either.
        if (out.devices.printedPages) returnToMark(*out.devices.printedPages, out.sheetsAtOpen);
        throw;
      }
    }
  }
}

Printer& printer(const WorksheetOutput& out) {
  if (!out.devices.printer) fail(68, "no printer");
  return *out.devices.printer;
}

void startPrinterJob(WorksheetOutput& out, std::string_view title) {
  if (out.jobStarted) return;
  Printer& device = printer(out);
  withPrinterRetry(out, [&] { device.startJob(title); });
  out.jobStarted = true;
}

// Sends one piece of printer output: into the buffer, which goes to the printer a block of
// lines at a time (flushPrinter).
void sendToPrinter(WorksheetOutput& out, std::string_view bytes) {
  if (!out.jobStarted) {
    out.pendingPrinterBytes.append(bytes);
    return;
  }
  bufferBytes(out.buffer, bytes);
}

// The same bytes and the same progress go to every retry, so a block that failed half way is
// neither repeated nor cut short.
void writeToPrinter(const WorksheetOutput& out, std::string_view bytes) {
  Printer& device = printer(out);
  std::size_t done = 0;
  withPrinterRetry(out, [&] { device.write(bytes, done); });
}

// The printer gets the title as the job starts, then each block of lines as its page test
// comes, so a printer that fails shows its message while the paper is at that block.
void flushPrinter(WorksheetOutput& out) {
  if (out.jobStarted) flushBuffer(out.buffer);
}

OutputBuffer& fileBuffer(WorksheetOutput& out) {
  return out.devices.heldOutput ? out.devices.heldOutput->buffer : out.buffer;
}

// Every byte of the File target goes through here.
[[gnu::always_inline]] inline void writeAllToFile(WorksheetOutput& out, std::string_view bytes) {
  bufferBytes(fileBuffer(out), bytes);
}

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
  writeFileText(out, text);
  writeAllToFile(out, "\r\n");
  out.column = 0;
}

// writeLine on the screen and the printer.
[[gnu::noinline]] void writeDeviceLine(WorksheetOutput& out, std::string_view text);

void writeToStream(std::ostream& stream, std::string_view bytes) {
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  stream.flush();
  if (!stream) fail(kDeviceIoError, "cannot write the output");
}

std::function<void(std::string_view)> streamSender(std::ostream& stream) {
  return [&stream](std::string_view bytes) { writeToStream(stream, bytes); };
}

void appendHeld(HeldOutput& held, std::string_view bytes) {
  if (held.file) {
    held.file->append(bytes);
  } else {
    writeToStream(*held.stream, bytes);
  }
}

// How much of a block that failed reached the file is not known: the file goes back to where
// the block began and gets the block's pieces up to each worksheet end again, one at a time, as
// many as go; it ends at the end of the last whole worksheet it holds.
void cutBackToWholeWorksheets(HeldOutput& held, std::string_view block) noexcept {
  std::uint64_t whole = held.wholeSent;
  if (held.file) {
    try {
      std::uint64_t kept = held.sent;
      held.file->truncateBackTo(kept);
      for (std::uint64_t end : held.worksheetEnds) {
        if (end <= kept) continue;
        if (end > held.sent + block.size()) break;
        held.file->append(
            block.substr(static_cast<std::size_t>(kept - held.sent), static_cast<std::size_t>(end - kept)));
        kept = end;
        whole = end;
      }
    } catch (const MerlixError&) {
      // The pieces that went stay.
    }
    try {
      held.file->truncateBackTo(whole);
    } catch (const MerlixError&) {
      // The failure of the block is the one reported.
    }
  }
  held.sent = whole;
  held.wholeSent = whole;
  held.broken = true;
}

void sendHeld(HeldOutput& held, std::string_view bytes) {
  if (held.broken) return;
  try {
    appendHeld(held, bytes);
  } catch (const MerlixError&) {
    cutBackToWholeWorksheets(held, bytes);
    throw;
  }
  held.sent += bytes.size();
  std::erase_if(held.worksheetEnds, [&held](std::uint64_t end) {
    if (end > held.sent) return false;
    held.wholeSent = std::max(held.wholeSent, end);
    return true;
  });
}

std::uint64_t heldPosition(const HeldOutput& held) { return held.sent + held.buffer.used; }

std::function<void(std::string_view)> fileSender(AppendingFile& file) {
  return [&file](std::string_view bytes) { file.append(bytes); };
}

// One character on the screen. A row the character completes is kept for the pause.
void putOnScreen(WorksheetOutput& out, char ch) {
  TextScreen& screen = console(out).screen;
  ScreenLines* lines = out.devices.screenLines;
  if (lines && out.screenRow.text.empty()) out.screenRow = ScreenRow{{}, screen.fg, screen.bg};
  writeText(screen, std::string_view(&ch, 1));
  ++out.column;
  if (!lines) return;
  out.screenRow.text += ch;
  if (out.column % kScreenColumns == 0) keepRow(*lines, std::exchange(out.screenRow, {}));
}

// A line that filled its last row has already moved the cursor on; only a shorter one (an
// empty line included) needs the new line.
void endScreenLine(WorksheetOutput& out) {
  if (out.column > 0 && out.column % kScreenColumns == 0) return;
  TextScreen& screen = console(out).screen;
  if (ScreenLines* lines = out.devices.screenLines) {
    if (out.screenRow.text.empty()) out.screenRow = ScreenRow{{}, screen.fg, screen.bg};
    keepRow(*lines, std::exchange(out.screenRow, {}));
  }
  newLine(screen);
}

// A piece of output under construction. The column moves as each byte is added, by the rules
// of the device; screen bytes go straight to the screen, the others are sent as one piece.
struct Piece {
  WorksheetOutput& out;
  std::string bytes;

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
    for (char ch : text) put(ch);
  }

  // The next character stands in column c; a line already past it is ended first.
  void tab(int c) {
    if (out.target == OutputTarget::Printer) c = std::min(c, out.lineWidth);
    if (out.column <= c - 1) {
      while (out.column < c - 1) put(' ');
    } else {
      lineEnd();
      for (int i = 0; i < c - 1; ++i) put(' ');
    }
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

void writeDeviceLine(WorksheetOutput& out, std::string_view text) {
  Piece piece{out, {}};
  if (!text.empty()) piece.leftMargin();
  piece.put(text);
  piece.lineEnd();
  piece.send();
}

void newPage(WorksheetOutput& out) {
  Piece piece{out, {}};
  piece.formFeedLine();
  for (int i = 0; i < out.settings.printer.topMargin; ++i) piece.lineEnd();
  piece.send();
  out.linesOnPage = out.settings.printer.topMargin;
}

// The output file must never be one of the database's own files, whatever name was typed: the
// name is refused before anything is opened or made, and the file opened is checked once more
// in case the name was changed in between.
void refuseDatabaseFile(const AppendingFile& file, const WorksheetOutput& out, const FileSystem& files,
                        const std::string& name) {
  const std::optional<FileIdentity> opened = file.identity();
  if (opened && isDatabaseFile(files, out.settings.databaseDirectory, *opened))
    fail(kPermissionDenied, name + ": is a database file");
}

std::unique_ptr<AppendingFile> openCheckedFile(const WorksheetOutput& out) {
  if (!out.devices.files) fail(68, "no file system for the file output");
  FileSystem& files = *out.devices.files;
  if (out.devices.standardOutput) {
    std::unique_ptr<AppendingFile> file = files.openStandardOutput();
    refuseDatabaseFile(*file, out, files, "standard output");
    return file;
  }
  const std::string& path = out.settings.outputFilePath;
  if (path.empty()) fail(kBadFileName, "no output file chosen");
  guardDestination(files, out.settings.databaseDirectory, path);
  std::unique_ptr<AppendingFile> file = files.openForAppending(path);
  refuseDatabaseFile(*file, out, files, path);
  return file;
}

void openOutputFile(WorksheetOutput& out) {
  if (HeldOutput* held = out.devices.heldOutput) {
    if (!held->buffer.send) {
      if (out.devices.fileStream) {
        held->stream = out.devices.fileStream;
      } else {
        held->file = openCheckedFile(out);
      }
      held->buffer.send = [held](std::string_view bytes) { sendHeld(*held, bytes); };
    }
    held->worksheetStart = heldPosition(*held);
    return;
  }
  if (out.devices.fileStream) {
    out.buffer.send = streamSender(*out.devices.fileStream);
    return;
  }
  out.file = openCheckedFile(out);
  out.buffer.send = fileSender(*out.file);
}

}  // namespace

int printerLineWidth(const PrinterSettings& printer) {
  int width = printer.paperWidth - printer.rightMargin;
  return width > 80 ? width : 80;
}

void openOutput(WorksheetOutput& out) {
  out.target = out.settings.outputTarget;
  out.column = 0;
  out.jobStarted = false;
  out.pendingPrinterBytes.clear();
  clearBuffer(out.buffer);
  out.screenRow = {};
  const PrinterSettings& printer = out.settings.printer;
  switch (out.target) {
    case OutputTarget::Printer: {
      out.pageLimit = printer.paperHeight - printer.bottomMargin;
      out.lineWidth = printerLineWidth(printer);
      // A margin tab past the line width would never reach its column.
      out.margin = std::min<int>(printer.leftMargin, out.lineWidth);
      out.buffer.send = [&out](std::string_view bytes) { writeToPrinter(out, bytes); };
      if (PrintedPages* drawn = out.devices.printedPages) {
        out.sheetsAtOpen = markPrintedPages(*drawn);
        drawn->geometry =
            PageGeometry{printer.paperHeight, printer.paperWidth, out.lineWidth + std::max(0, out.margin - 1)};
      }
      Piece piece{out, {}};
      for (int i = 0; i < printer.topMargin; ++i) piece.lineEnd();
      piece.send();
      out.linesOnPage = printer.topMargin;
      break;
    }
    case OutputTarget::File:
      openOutputFile(out);
      if (out.devices.fileStatus.opened)
        out.devices.fileStatus.opened(withoutTrailingBlanks(out.settings.outputFileName));
      break;
    case OutputTarget::Screen: console(out); break;
    default: fail(kBadArgument, "no output target chosen");
  }
}

void writeTitle(WorksheetOutput& out, std::string_view centredTitle, std::string_view bareTitle) {
  Piece piece{out, {}};
  switch (out.target) {
    case OutputTarget::Screen:
      clearScreen(console(out).screen);
      out.column = 0;
      piece.put(centredTitle);
      piece.lineEnd();
      break;
    case OutputTarget::Printer: {
      if (PrintedPages* drawn = out.devices.printedPages) drawn->title = bareTitle;
      startPrinterJob(out, bareTitle);
      std::string pending;
      pending.swap(out.pendingPrinterBytes);
      sendToPrinter(out, pending);
      piece.leftMargin();
      piece.put(centredTitle);
      piece.lineEnd();
      piece.send();
      piece.lineEnd();
      piece.send();
      piece.compressedCodes(out.settings.printer.compressedOnCodes, out.settings.printer.compressedOnCount, true);
      piece.send();
      // The head (title, identification line, parents, events and the empty lines between)
      // is 12 printed lines with no page test.
      out.linesOnPage += 12;
      // The job begins on paper with its title.
      flushPrinter(out);
      break;
    }
    case OutputTarget::File:
      writeLine(out, centredTitle);
      if (out.devices.fileStatus.titled) out.devices.fileStatus.titled(bareTitle);
      break;
    default: break;
  }
}

void writeLine(WorksheetOutput& out, std::string_view text) {
  if (out.target == OutputTarget::File) {
    writeFileLine(out, text);
    return;
  }
  writeDeviceLine(out, text);
}

void writeBlank(WorksheetOutput& out) {
  if (out.target == OutputTarget::File) {
    writeAllToFile(out, "\r\n");
    out.column = 0;
    return;
  }
  Piece piece{out, {}};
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
  Piece piece{out, {}};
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
  flushPrinter(out);
  if (out.linesOnPage + lines >= out.pageLimit) newPage(out);
  out.linesOnPage += lines;
}

void countLines(WorksheetOutput& out, int lines) {
  if (out.target != OutputTarget::Printer) return;
  flushPrinter(out);
  out.linesOnPage += lines;
  if (out.linesOnPage >= out.pageLimit) newPage(out);
}

void writeChar(WorksheetOutput& out, char ch) {
  Piece piece{out, {}};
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
  for (char ch : text) writeChar(out, ch);
}

void endLine(WorksheetOutput& out) {
  if (out.target == OutputTarget::File) {
    writeAllToFile(out, "\r\n");
    out.column = 0;
    return;
  }
  Piece piece{out, {}};
  piece.lineEnd();
  piece.send();
}

void abandonOutput(WorksheetOutput& out) noexcept {
  clearBuffer(out.buffer);
  if (HeldOutput* held = out.devices.heldOutput; held && out.target == OutputTarget::File) {
    if (held->broken) {
      // Already cut back to its whole worksheets.
      clearBuffer(held->buffer);
    } else if (held->sent <= held->worksheetStart) {
      held->buffer.used = static_cast<std::size_t>(held->worksheetStart - held->sent);
    } else {
      clearBuffer(held->buffer);
      try {
        if (held->file) held->file->truncateBackTo(held->worksheetStart);
        held->sent = held->worksheetStart;
        held->wholeSent = held->worksheetStart;
      } catch (const MerlixError&) {
        // The failure that gave the worksheet up is the one reported; nothing more is sent.
        held->broken = true;
      }
    }
    std::erase_if(held->worksheetEnds, [held](std::uint64_t end) { return end > held->worksheetStart; });
    return;
  }
  if (!out.file) return;
  const std::unique_ptr<AppendingFile> file = std::move(out.file);
  try {
    file->truncateBack();
    file->close();
  } catch (const MerlixError&) {
    // The failure that gave the worksheet up is the one reported.
  }
}

void closeOutput(WorksheetOutput& out) {
  switch (out.target) {
    case OutputTarget::Printer: {
      Piece piece{out, {}};
      piece.compressedCodes(out.settings.printer.compressedOffCodes, out.settings.printer.compressedOffCount, false);
      piece.send();
      piece.formFeedLine();
      if (!out.jobStarted) {
        startPrinterJob(out, "");
        std::string pending;
        pending.swap(out.pendingPrinterBytes);
        sendToPrinter(out, pending);
      }
      piece.send();
      flushPrinter(out);
      Printer& device = printer(out);
      if (const PrintedPages* drawn = out.devices.printedPages)
        device.jobSheets(std::span<const PrintedPage>(drawn->pages).subspan(firstSheetAfter(out.sheetsAtOpen)));
      withPrinterRetry(out, [&] { device.finishJob(); });
      break;
    }
    case OutputTarget::File:
      // A held output goes on with the next worksheet.
      if (HeldOutput* held = out.devices.heldOutput) {
        held->worksheetEnds.push_back(heldPosition(*held));
        break;
      }
      flushBuffer(out.buffer);
      if (out.file) {
        const std::unique_ptr<AppendingFile> file = std::move(out.file);
        file->close();
      }
      break;
    case OutputTarget::Screen:
      // A last row left open (a character without its line end) is kept as it stands.
      if (out.devices.screenLines && !out.screenRow.text.empty())
        keepRow(*out.devices.screenLines, std::exchange(out.screenRow, {}));
      console(out).terminal.present(console(out).screen);
      break;
    default: break;
  }
  out.target = OutputTarget::None;
}

void sendWrittenBytes(WorksheetOutput& out) {
  if (out.target == OutputTarget::Printer) flushPrinter(out);
  if (out.target == OutputTarget::File) flushBuffer(fileBuffer(out));
}

void closeHeldOutput(HeldOutput& held) {
  if (!held.buffer.send) return;
  if (!held.broken) flushBuffer(held.buffer);
  if (held.file) {
    const std::unique_ptr<AppendingFile> file = std::move(held.file);
    file->close();
  }
}

}  // namespace merlix
