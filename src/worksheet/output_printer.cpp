#include <algorithm>
#include <span>
#include <string>

#include "platform/error.h"
#include "worksheet/output_parts.h"
#include "worksheet/printer_calls.h"

namespace merlix {
namespace {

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
      if (!mendable || !out.devices.printerTrap) {
        noteOutputFailed(out.devices);
        throw;
      }
      try {
        out.devices.printerTrap(error);
      } catch (const OutputAbandoned&) {
        // The worksheet is given up: none of it stays on the printed sheets either.
        if (out.devices.printedPages) returnToMark(*out.devices.printedPages, out.sheetsAtOpen);
        throw;
      } catch (const MerlixError&) {
        noteOutputFailed(out.devices);
        throw;
      }
    }
  }
}

Printer& printer(const WorksheetOutput& out) {
  if (!out.devices.printer) fail(kDeviceUnavailable, "no printer");
  return *out.devices.printer;
}

// The same bytes and the same progress go to every retry, so a block that failed half way is
// neither repeated nor cut short.
void writeToPrinter(const WorksheetOutput& out, std::string_view bytes) {
  Printer& device = printer(out);
  std::size_t done = 0;
  withPrinterRetry(out, [&] { device.write(bytes, done); });
}

}  // namespace

void openPrinterOutput(WorksheetOutput& out) {
  const PrinterSettings& settings = out.settings.printer;
  out.pageLimit = settings.paperHeight - settings.bottomMargin;
  out.lineWidth = printerLineWidth(settings);
  // A margin tab past the line width would never reach its column.
  out.margin = std::min<int>(settings.leftMargin, out.lineWidth);
  out.buffer.send = [&out](std::string_view bytes) { writeToPrinter(out, bytes); };
  if (PrintedPages* drawn = out.devices.printedPages) {
    out.sheetsAtOpen = markPrintedPages(*drawn);
    drawn->geometry =
        PageGeometry{settings.paperHeight, settings.paperWidth, out.lineWidth + std::max(0, out.margin - 1)};
  }
}

void startPrinterJob(WorksheetOutput& out, std::string_view title) {
  if (out.jobStarted) return;
  Printer& device = printer(out);
  withPrinterRetry(out, [&] { device.startJob(title); });
  out.jobStarted = true;
  out.printerHoldsBytes = device.buffersBytes();
}

void sendPendingPrinterBytes(WorksheetOutput& out) {
  std::string pending;
  pending.swap(out.pendingPrinterBytes);
  sendToPrinter(out, pending);
}

// One piece of printer output goes into the buffer, which goes to the printer a block of lines
// at a time (flushPrinter); until the job starts it waits with the pending bytes.
void sendToPrinter(WorksheetOutput& out, std::string_view bytes) {
  if (!out.jobStarted) {
    out.pendingPrinterBytes.append(bytes);
    return;
  }
  bufferBytes(out.buffer, bytes);
}

// The printer gets the title as the job starts, then each block of lines as its page test
// comes, so a printer that fails shows its message while the paper is at that block.
void flushPrinter(WorksheetOutput& out) {
  if (out.jobStarted) flushBuffer(out.buffer);
}

// A printer that holds its bytes itself gets them a buffer at a time.
void endPrinterBlock(WorksheetOutput& out) {
  if (!out.printerHoldsBytes) flushPrinter(out);
}

void finishPrinterJob(WorksheetOutput& out) {
  flushPrinter(out);
  Printer& device = printer(out);
  if (const PrintedPages* drawn = out.devices.printedPages)
    device.jobSheets(std::span<const PrintedPage>(drawn->pages).subspan(firstSheetAfter(out.sheetsAtOpen)));
  withPrinterRetry(out, [&] { out.devices.moreJobsFollow ? device.finishJobInSeries() : device.finishJob(); });
}

void endPrinterSeries(const WorksheetSettings& settings, const WorksheetDevices& devices) {
  if (!devices.printer) return;
  WorksheetDevices noSheets = devices;  // no worksheet is under way to take off them
  noSheets.printedPages = nullptr;
  const WorksheetOutput out{settings, noSheets};
  withPrinterRetry(out, [&] { devices.printer->endSeries(); });
}

void replayPrinterCalls(const RecordedJob& recorded, const WorksheetSettings& settings,
                        const WorksheetDevices& devices) {
  const WorksheetOutput out{settings, devices};
  Printer& device = printer(out);
  // After a failure on the database the worksheet only hands over what it wrote, and a printer
  // failing then is dropped: the failure that gave the worksheet up is the one that goes on.
  bool givingUp = false;
  try {
    const std::span<const PrinterCall> calls = recorded.calls;
    for (std::size_t c = 0; c < calls.size(); ++c) {
      const PrinterCall& call = calls[c];
      std::string_view bytes = call.bytes;
      // A printer that holds its bytes takes the job's writes joined where they lie one after
      // another, as it takes them from a worksheet printed there.
      while (call.kind == PrinterCall::Kind::Write && !givingUp && c + 1 < calls.size() &&
             calls[c + 1].kind == PrinterCall::Kind::Write && device.buffersBytes() &&
             calls[c + 1].bytes.data() == bytes.data() + bytes.size())
        bytes = std::string_view(bytes.data(), bytes.size() + calls[++c].bytes.size());
      switch (call.kind) {
        case PrinterCall::Kind::StartJob: withPrinterRetry(out, [&] { device.startJob(bytes); }); break;
        case PrinterCall::Kind::Write:
          if (!givingUp) {
            writeToPrinter(out, bytes);
            break;
          }
          try {
            writeToPrinter(out, bytes);
          } catch (const MerlixError&) {
            // Dropped, as above.
          }
          break;
        case PrinterCall::Kind::FinishJob: withPrinterRetry(out, [&] { device.finishJob(); }); break;
        case PrinterCall::Kind::FinishJobInSeries: withPrinterRetry(out, [&] { device.finishJobInSeries(); }); break;
        case PrinterCall::Kind::WorksheetFailed: givingUp = true; break;
      }
    }
  } catch (const MerlixError&) {
    device.abandonJob();
    throw;
  } catch (const OutputAbandoned&) {
    // Given up at the message while handing over what a failed worksheet wrote, the job is
    // left as it is, as it is then in the worksheet itself.
    if (!givingUp) device.abandonJob();
    throw;
  }
  // It failed on the database: the run goes on with the printer as it is.
  if (recorded.abandoned) devices.moreJobsFollow ? device.abandonJobInSeries() : device.abandonJob();
}

int printerLineWidth(const PrinterSettings& printer) {
  int width = printer.paperWidth - printer.rightMargin;
  return width > 80 ? width : 80;
}

}  // namespace merlix
