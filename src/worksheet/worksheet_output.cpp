#include "worksheet/worksheet_output.h"

#include <algorithm>
#include <functional>
#include <ostream>

#include "database/database_files.h"
#include "platform/ascii_text.h"
#include "platform/error.h"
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
      if ((error.number != kDeviceTimeout && error.number != kOutOfPaper) || !out.devices.printerTrap) throw;
      out.devices.printerTrap(error.number);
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

// A line of the File target: no margin, wrapping or codes in a file, the text goes as it is.
void writeFileLine(WorksheetOutput& out, std::string_view text) {
  writeAllToFile(out, text);
  writeAllToFile(out, "\r\n");
  out.column = 0;
}

// writeLine on the screen and the printer.
[[gnu::noinline]] void writeDeviceLine(WorksheetOutput& out, std::string_view text);

std::function<void(std::string_view)> streamSender(std::ostream& stream) {
  return [&stream](std::string_view bytes) {
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    stream.flush();
    if (!stream) fail(kDeviceIoError, "cannot write the output");
  };
}

std::function<void(std::string_view)> fileSender(AppendingFile& file) {
  return [&file](std::string_view bytes) { file.append(bytes); };
}

// A piece of output under construction. The column moves as each byte is added, by the rules
// of the device; screen bytes go straight to the screen, the others are sent as one piece.
struct Piece {
  WorksheetOutput& out;
  std::string bytes;

  void lineEnd() {
    if (out.target == OutputTarget::Screen) {
      newLine(console(out).screen);
    } else {
      bytes += "\r\n";
    }
    out.column = 0;
  }

  void put(char ch) {
    switch (out.target) {
      case OutputTarget::Screen:
        writeText(console(out).screen, std::string_view(&ch, 1));
        ++out.column;
        break;
      case OutputTarget::Printer: {
        bytes += ch;
        auto byte = static_cast<unsigned char>(ch);
        if (byte == 13) {
          out.column = 0;
        } else if (byte >= 32) {
          if (++out.column == out.lineWidth) lineEnd();
        }
        break;
      }
      default:
        bytes += ch;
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

  void compressedCodes(const std::array<std::uint8_t, 5>& codes, int count) {
    if (!out.settings.printer.compressed) return;
    count = std::clamp(count, 0, static_cast<int>(codes.size()));
    for (int i = 0; i < count; ++i) put(static_cast<char>(codes[static_cast<std::size_t>(i)]));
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
  piece.put(kFormFeed);
  piece.lineEnd();
  for (int i = 0; i < out.settings.printer.topMargin; ++i) piece.lineEnd();
  piece.send();
  out.linesOnPage = out.settings.printer.topMargin;
}

// The output file must never be one of the database's own files, whatever name was typed.
void refuseDatabaseFile(const AppendingFile& file, const WorksheetOutput& out) {
  const std::optional<FileIdentity> opened = file.identity();
  if (opened && isDatabaseFile(*out.devices.files, out.settings.databaseDirectory, *opened))
    fail(kPermissionDenied, out.settings.outputFilePath + ": is a database file");
}

std::unique_ptr<AppendingFile> openCheckedFile(const WorksheetOutput& out) {
  const std::string& path = out.settings.outputFilePath;
  if (path.empty()) fail(kBadFileName, "no output file chosen");
  if (!out.devices.files) fail(68, "no file system for the file output");
  std::unique_ptr<AppendingFile> file = out.devices.files->openForAppending(path);
  refuseDatabaseFile(*file, out);
  return file;
}

void openOutputFile(WorksheetOutput& out) {
  if (HeldOutput* held = out.devices.heldOutput) {
    if (held->buffer.send) return;
    if (out.devices.fileStream) {
      held->buffer.send = streamSender(*out.devices.fileStream);
    } else {
      held->file = openCheckedFile(out);
      held->buffer.send = fileSender(*held->file);
    }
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
  const PrinterSettings& printer = out.settings.printer;
  switch (out.target) {
    case OutputTarget::Printer: {
      out.pageLimit = printer.paperHeight - printer.bottomMargin;
      out.lineWidth = printerLineWidth(printer);
      // A margin tab past the line width would never reach its column.
      out.margin = std::min<int>(printer.leftMargin, out.lineWidth);
      out.buffer.send = [&out](std::string_view bytes) { writeToPrinter(out, bytes); };
      Piece piece{out, {}};
      for (int i = 0; i < printer.topMargin; ++i) piece.lineEnd();
      piece.send();
      out.linesOnPage = printer.topMargin;
      break;
    }
    case OutputTarget::File:
      openOutputFile(out);
      if (out.devices.fileStatus.opened) out.devices.fileStatus.opened(withoutTrailingBlanks(out.settings.outputFileName));
      break;
    case OutputTarget::Screen:
      console(out);
      break;
    default:
      fail(kBadArgument, "no output target chosen");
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
      piece.compressedCodes(out.settings.printer.compressedOnCodes, out.settings.printer.compressedOnCount);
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
    default:
      break;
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
  static constexpr std::string_view kBlanks = "                                                                                ";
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
      writeAllToFile(out, part.text);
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
    writeAllToFile(out, text);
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

void closeOutput(WorksheetOutput& out) {
  switch (out.target) {
    case OutputTarget::Printer: {
      Piece piece{out, {}};
      piece.compressedCodes(out.settings.printer.compressedOffCodes, out.settings.printer.compressedOffCount);
      piece.send();
      piece.put(kFormFeed);
      piece.lineEnd();
      if (!out.jobStarted) {
        startPrinterJob(out, "");
        std::string pending;
        pending.swap(out.pendingPrinterBytes);
        sendToPrinter(out, pending);
      }
      piece.send();
      flushPrinter(out);
      Printer& device = printer(out);
      withPrinterRetry(out, [&] { device.finishJob(); });
      break;
    }
    case OutputTarget::File:
      // A held output goes on with the next worksheet.
      if (out.devices.heldOutput) break;
      flushBuffer(out.buffer);
      if (out.file) {
        const std::unique_ptr<AppendingFile> file = std::move(out.file);
        file->close();
      }
      break;
    case OutputTarget::Screen:
      console(out).terminal.present(console(out).screen);
      break;
    default:
      break;
  }
  out.target = OutputTarget::None;
}

void sendWrittenBytes(WorksheetOutput& out) {
  if (out.target == OutputTarget::Printer) flushPrinter(out);
  if (out.target == OutputTarget::File) flushBuffer(fileBuffer(out));
}

void closeHeldOutput(HeldOutput& held) {
  if (!held.buffer.send) return;
  flushBuffer(held.buffer);
  if (held.file) {
    const std::unique_ptr<AppendingFile> file = std::move(held.file);
    file->close();
  }
}

}  // namespace merlix
