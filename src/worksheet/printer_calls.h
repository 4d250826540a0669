#pragma once
// Printer calls kept in memory, to be made to the real printer later: a run that formats its
// worksheets ahead on other threads has each of them print to a RecordingPrinter, and hands
// each worksheet's calls to the printer in list order (replayPrinterCalls, worksheet_output.h)
// with the same retry and message as a worksheet printed there, so that the printer sees the
// same calls with the same bytes in the same pieces.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"
#include "platform/spare_blocks.h"

namespace merlix {

struct PrinterCall {
  enum class Kind : std::uint8_t { StartJob, Write, FinishJob, FinishJobInSeries, WorksheetFailed };
  Kind kind = Kind::Write;
  // The title of StartJob, the bytes of Write: where they lie in the log's blocks.
  std::string_view bytes;
};

// The calls of one or more worksheets, one after another, and the bytes they give the printer
// kept in blocks that never move: each is filled up to the room it was made with, then the
// next is made, so a call's bytes are copied once and stay where they are. Each log has a cache
// line of its own: the threads that fill logs side by side do not take the line from each other.
struct alignas(64) PrinterLog {
  static constexpr std::size_t kBlockBytes = std::size_t{64} << 10;
  std::vector<PrinterCall> calls;
  std::vector<std::string> blocks;
  SpareBlocks* spare = nullptr;  // where its blocks come from, when the run keeps them
};

// The bytes kept at the end of the log's blocks, in one piece.
inline std::string_view keepInLog(PrinterLog& log, std::string_view bytes) {
  if (bytes.empty()) return {};
  if (log.blocks.empty() || log.blocks.back().capacity() - log.blocks.back().size() < bytes.size()) {
    const std::size_t room = std::max(PrinterLog::kBlockBytes, bytes.size());
    log.blocks.push_back(log.spare ? log.spare->take(room) : std::string());
    log.blocks.back().reserve(room);
  }
  std::string& block = log.blocks.back();
  block.append(bytes);
  return std::string_view(block).substr(block.size() - bytes.size());
}

// One worksheet's calls in a log.
struct RecordedJob {
  std::span<const PrinterCall> calls;
  bool abandoned = false;  // the job was given up after the calls: always the last call made
};

// Where a worksheet failed on the database: the calls after it only give the worksheet up
// (what was written before the failure, then the job abandoned).
inline void markWorksheetFailed(PrinterLog& log) { log.calls.push_back({PrinterCall::Kind::WorksheetFailed, {}}); }

// What the printer the calls are made to later tells of itself, so that a worksheet recorded
// for it is written as it would be there: whether it holds its bytes itself and keeps whole
// jobs only (Printer::buffersBytes, keepsWholeJobsOnly).
struct RecordedPrinterKind {
  bool buffersBytes = false;
  bool keepsWholeJobsOnly = false;
};

inline RecordedPrinterKind recordedKindOf(const Printer* printer) {
  if (!printer) return {};
  return {printer->buffersBytes(), printer->keepsWholeJobsOnly()};
}

// A printer that takes every call and keeps it in the log it is pointed at. It never fails,
// and draws no sheets: a run records only for a printer that prints the bytes.
class RecordingPrinter : public Printer {
 public:
  PrinterLog* log = nullptr;
  RecordedPrinterKind printerKind;  // of the printer the calls are made to
  bool* abandoned = nullptr;        // made true by abandonJob
  // Told of the bytes each call keeps, before it keeps them (the room they take); may throw.
  std::function<void(std::size_t)> taking;

  void startJob(std::string_view title) override { keep(PrinterCall::Kind::StartJob, title); }
  void write(std::string_view bytes, std::size_t& done) override {
    keep(PrinterCall::Kind::Write, bytes.substr(done));
    done = bytes.size();
  }
  void finishJob() override { keep(PrinterCall::Kind::FinishJob, {}); }
  void finishJobInSeries() override { keep(PrinterCall::Kind::FinishJobInSeries, {}); }
  void abandonJob() noexcept override { *abandoned = true; }
  bool wantsSheets() const override { return false; }
  bool buffersBytes() const override { return printerKind.buffersBytes; }
  bool keepsWholeJobsOnly() const override { return printerKind.keepsWholeJobsOnly; }

 private:
  void keep(PrinterCall::Kind kind, std::string_view bytes) {
    if (taking) taking(bytes.size() + sizeof(PrinterCall));
    log->calls.push_back({kind, keepInLog(*log, bytes)});
  }
};

}  // namespace merlix
