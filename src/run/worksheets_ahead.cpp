#include "run/worksheets_ahead.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "database/records.h"
#include "platform/output_buffer.h"
#include "platform/side_thread.h"
#include "platform/usable_cpus.h"
#include "worksheet/devices.h"
#include "worksheet/worksheet_output.h"

namespace merlix {

namespace {

// Shorter runs are formatted in the run itself: starting threads would cost more than it gains.
constexpr std::size_t kFewestAhead = 256;

// A thread's own state: its handle, reading through the run's shared reading, its scratch, and
// the devices a worksheet is formatted to.
struct AheadWorker {
  explicit AheadWorker(const SharedReading& reading) : database(reading.handle()) { reading.share(database); }
  Database database;
  SingleOutput single;  // the File target's worksheets go through it into the item's bytes
  AheadWorksheet* item = nullptr;
  PieceRoom* room = nullptr;
  std::vector<AheadBlock>* blocks = nullptr;  // of the stretch it formats
  RecordingPrinter printer;
  std::unique_ptr<char[]> outputBlock;  // lent to each worksheet's output in turn
  bool outputFailed = false;
  IndividualRecord individual;
  MarriageRecord marriage;
};

// A full block of the worker's output buffer goes to its stretch as it is, and the buffer goes on
// in a new one; bytes sent from elsewhere (a whole block of a larger piece, sent with the buffer
// empty) are copied into blocks of their own. The views the run takes into the blocks stay
// valid: a block never moves.
void keepSent(AheadWorker& worker, AheadBlocks& spare, std::string_view bytes) {
  worker.room->take(bytes.size());
  worker.single.sent += bytes.size();
  OutputBuffer& buffer = worker.single.buffer;
  if (bytes.data() == buffer.block.get()) {
    worker.blocks->push_back({std::move(buffer.block), bytes.size()});
    buffer.block = spare.take();
    return;
  }
  while (!bytes.empty()) {
    const std::size_t size = std::min(bytes.size(), kOutputBlock);
    std::unique_ptr<char[]> block = spare.take();
    std::memcpy(block.get(), bytes.data(), size);
    worker.blocks->push_back({std::move(block), size});
    bytes.remove_prefix(size);
  }
}

// The block the worker's output buffer fills goes to the stretch at its end, with what it holds.
void closeStretchBlock(AheadWorker& worker, AheadBlocks& spare) {
  OutputBuffer& buffer = worker.single.buffer;
  if (buffer.used == 0) return;
  worker.room->take(buffer.used);
  worker.blocks->push_back({std::move(buffer.block), buffer.used});
  buffer.used = 0;
  buffer.block = spare.take();
}

void formatWorksheet(AheadWorker& worker, const WorksheetsAhead& ahead, std::size_t index) {
  const std::int32_t rin = ahead.rins[index];
  if (rin < 1 || rin > ahead.individualCount) return;
  const bool printing = ahead.settings.outputTarget == OutputTarget::Printer;
  AheadWorksheet& item = *worker.item;
  PrinterLog& log = *worker.printer.log;
  item.log = &log;
  item.firstCall = log.calls.size();
  worker.printer.abandoned = &item.abandoned;
  worker.single.sent = 0;
  worker.single.worksheetEnds.clear();
  // The worksheet's bytes begin where the buffer is: in the block it fills, which goes to the
  // stretch next (a block is only ever added there as the buffer's, or in its place when empty).
  item.bytes = {.blocks = worker.blocks, .firstBlock = worker.blocks->size(), .firstOffset = worker.single.buffer.used};
  WorksheetDevices devices{.clock = ahead.date,
                           .printer = printing ? &worker.printer : nullptr,
                           .fileEncoding = ahead.fileEncoding,
                           .singleOutput = printing ? nullptr : &worker.single};
  devices.outputFailed = &worker.outputFailed;
  devices.printerLog = printing ? &log : nullptr;
  devices.outputBlock = &worker.outputBlock;
  devices.moreJobsFollow = index + 1 < ahead.rins.size();
  try {
    item.result = writeWorksheet(worker.database, rin, worker.individual, worker.marriage, ahead.settings, devices);
    item.bytes.endBlock = worker.blocks->size();
    item.bytes.endOffset = worker.single.buffer.used;
  } catch (const PieceGivenUp&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;  // the run goes on without the threads
  } catch (...) {
    // Whatever it is, the run meets it at this worksheet, as it would have formatting it.
    item.bytes = {};
    item.failure = std::current_exception();
  }
  item.endCall = log.calls.size();
  item.formatted = true;
}

void dropStretch(WorksheetsAhead& ahead, std::size_t piece) {
  std::vector<AheadWorksheet>().swap(ahead.items[piece]);
  std::vector<PrinterCall>().swap(ahead.logs[piece].calls);
  ahead.spare.keep(ahead.logs[piece].blocks);
  ahead.fileSpare.keep(ahead.blocks[piece]);
}

// Formats the worksheets of a stretch into their items; a stretch given up leaves them empty.
void formatStretch(AheadWorker& worker, WorksheetsAhead& ahead, std::size_t piece, PieceRoom& room) {
  worker.room = &room;
  worker.printer.log = &ahead.logs[piece];
  worker.blocks = &ahead.blocks[piece];
  try {
    ahead.items[piece].resize(ahead.starts[piece + 1] - ahead.starts[piece]);
    for (std::size_t index = ahead.starts[piece]; index < ahead.starts[piece + 1]; ++index) {
      worker.item = &ahead.items[piece][index - ahead.starts[piece]];
      formatWorksheet(worker, ahead, index);
    }
    closeStretchBlock(worker, ahead.fileSpare);
  } catch (...) {
    clearBuffer(worker.single.buffer);
    dropStretch(ahead, piece);
    throw;
  }
}

// Worksheets a thread takes at a time: the first stretches short, as the run waits for the
// first, then each twice as long up to kMostPerStretch, so that the threads meet seldom.
constexpr std::size_t kFirstPerStretch = 8;
constexpr std::size_t kMostPerStretch = 128;

std::vector<std::size_t> stretchStarts(std::size_t worksheets) {
  std::vector<std::size_t> starts{0};
  for (std::size_t length = kFirstPerStretch; starts.back() < worksheets;
       length = std::min(length * 2, kMostPerStretch))
    starts.push_back(std::min(worksheets, starts.back() + length));
  return starts;
}

}  // namespace

WorksheetsAhead::WorksheetsAhead(const SharedReading& readingIn, const WorksheetSettings& settingsIn,
                                 std::span<const std::int32_t> rinsIn, TextEncoding encoding, unsigned threads,
                                 const Clock& clock, std::size_t mostBytes, const ThreadStarter& start,
                                 RecordedPrinterKind printerKindIn)
    : settings(settingsIn),
      rins(rinsIn),
      individualCount(readingIn.handle().individualCount),
      fileEncoding(encoding),
      reading(readingIn),
      printerKind(printerKindIn),
      starts(stretchStarts(rinsIn.size())) {
  items.resize(starts.size() - 1);
  logs.resize(starts.size() - 1);
  for (PrinterLog& log : logs) log.spare = &spare;
  blocks.resize(starts.size() - 1);
  date.date = clock.today();
  const auto makeWorker = [this]() -> PieceFormatter {
    auto worker = std::make_shared<AheadWorker>(reading);
    AheadWorker* self = worker.get();
    worker->single.buffer.send = [self, this](std::string_view bytes) { keepSent(*self, fileSpare, bytes); };
    worker->printer.taking = [self](std::size_t bytes) { self->room->take(bytes); };
    worker->printer.printerKind = printerKind;
    return [worker, this](std::size_t piece, PieceRoom& room) { formatStretch(*worker, *this, piece, room); };
  };
  work.emplace(OrderedWorkSettings{.pieces = starts.size() - 1,
                                   .threads = threads,
                                   .mostBytes = mostBytes,
                                   .start = start,
                                   .callerTakesUntaken = true},
               makeWorker);
}

WorksheetsAhead::~WorksheetsAhead() { work.reset(); }

std::size_t aheadThreads(std::size_t worksheets) {
  if (worksheets < kFewestAhead) return 0;
  return aheadThreadCount();
}

std::size_t aheadBytesFor(std::size_t threads, std::size_t mostBytes) {
  if (threads > kAheadThreadsOnFewCpus) return mostBytes;
  return std::min(mostBytes, kFewThreadsBytesAhead);
}

AheadWorksheet* worksheetAhead(WorksheetsAhead& ahead, std::size_t index) {
  const auto piece = static_cast<std::size_t>(std::upper_bound(ahead.starts.begin(), ahead.starts.end(), index) -
                                              ahead.starts.begin()) -
                     1;
  // The stretches before this one are written, or were passed over by the run: their room goes
  // back.
  for (; ahead.handedBack < piece; ++ahead.handedBack) {
    const std::size_t before = ahead.handedBack;
    if (before >= ahead.awaited) {
      try {
        ahead.work->await(before);
      } catch (...) {
        // Dropped with the items: the run does not write them.
      }
    }
    dropStretch(ahead, before);
    ahead.work->handBack(before);
  }
  if (piece >= ahead.awaited) {
    ahead.awaited = piece + 1;
    ahead.ready = ahead.work->await(piece) == PieceState::Ready;
    if (!ahead.ready) dropStretch(ahead, piece);
  }
  if (!ahead.ready) return nullptr;
  AheadWorksheet& item = ahead.items[piece][index - ahead.starts[piece]];
  return item.formatted ? &item : nullptr;
}

std::unique_ptr<char[]> AheadBlocks::take() {
  {
    const std::lock_guard lock(mutex_);
    if (!spare_.empty()) {
      std::unique_ptr<char[]> block = std::move(spare_.back());
      spare_.pop_back();
      return block;
    }
  }
  return std::make_unique_for_overwrite<char[]>(kOutputBlock);
}

void AheadBlocks::keep(std::vector<AheadBlock>& blocks) {
  {
    const std::lock_guard lock(mutex_);
    for (AheadBlock& block : blocks)
      if (block.bytes) spare_.push_back(std::move(block.bytes));
  }
  blocks.clear();
}

std::span<const std::string_view> fileBytesOf(WorksheetsAhead& ahead, const AheadWorksheet& item) {
  ahead.pieces.clear();
  const AheadBytes& at = item.bytes;
  const std::vector<AheadBlock>& blocks = *at.blocks;
  for (std::size_t b = at.firstBlock; b <= at.endBlock && b < blocks.size(); ++b) {
    const std::size_t from = b == at.firstBlock ? at.firstOffset : 0;
    const std::size_t to = b == at.endBlock ? at.endOffset : blocks[b].size;
    if (from < to) ahead.pieces.emplace_back(blocks[b].bytes.get() + from, to - from);
  }
  return ahead.pieces;
}

RecordedJob printerJobOf(const AheadWorksheet& item) {
  return {std::span(item.log->calls).subspan(item.firstCall, item.endCall - item.firstCall), item.abandoned};
}

}  // namespace merlix
