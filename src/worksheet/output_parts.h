#pragma once
// What the output layer's files share inside the layer: the screen (output_screen.cpp), the
// printer (output_printer.cpp) and the file (output_file.cpp) parts of a WorksheetOutput. The
// rest of the program uses worksheet_output.h only.
#include <string_view>

#include "platform/output_buffer.h"
#include "worksheet/worksheet_output.h"

namespace merlix {

// The screen: one character (a row it completes is kept for the pause), the end of a line,
// and the end of the worksheet.
Console& console(const WorksheetOutput& out);
void putOnScreen(WorksheetOutput& out, char ch);
void endScreenLine(WorksheetOutput& out);
void closeScreenOutput(WorksheetOutput& out);

// The printer: the page geometry and the buffer at the start of the worksheet, the job, its
// bytes (kept until the job starts), the blocks sent as their page tests come, and the end of
// the job with its sheets.
void openPrinterOutput(WorksheetOutput& out);
void startPrinterJob(WorksheetOutput& out, std::string_view title);
// Sends what waited for the job to start.
void sendPendingPrinterBytes(WorksheetOutput& out);
void sendToPrinter(WorksheetOutput& out, std::string_view bytes);
void flushPrinter(WorksheetOutput& out);
// The end of a block of lines: the printer gets what is buffered, unless it holds its bytes
// itself (then the buffer goes to it as it fills, and at the end of the job).
void endPrinterBlock(WorksheetOutput& out);
void finishPrinterJob(WorksheetOutput& out);

// The file: a file of the worksheet's own, or its part of the single output.
void openFileOutput(WorksheetOutput& out);
void closeFileOutput(WorksheetOutput& out);
void abandonFileOutput(WorksheetOutput& out) noexcept;

inline OutputBuffer& fileBuffer(WorksheetOutput& out) {
  return out.devices.singleOutput ? out.devices.singleOutput->buffer : out.buffer;
}

// Every byte of the File target goes through here.
[[gnu::always_inline]] inline void writeAllToFile(WorksheetOutput& out, std::string_view bytes) {
  bufferBytes(fileBuffer(out), bytes);
}

}  // namespace merlix
