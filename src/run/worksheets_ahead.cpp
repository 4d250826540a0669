#include "run/worksheets_ahead.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "database/records.h"
#include "platform/output_buffer.h"
#include "platform/side_thread.h"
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
  std::vector<std::string>* blocks = nullptr;  // of the stretch it formats
  RecordingPrinter printer;
  std::unique_ptr<char[]> outputBlock;  // lent to each worksheet's output in turn
  bool outputFailed = false;
  IndividualRecord individual;
  MarriageRecord marriage;
};

// The bytes of a stretch are kept in blocks of this many bytes (or one of a larger send), so
// that its many worksheets take few allocations; the run's spare blocks are filled again.
constexpr std::size_t kBlockBytes = std::size_t{64} << 10;

// Keeps bytes at the end of the stretch's blocks, filling each before the next is made, and
// adds the views of where they lie to pieces; the views stay valid as no block is filled past
// its room.
void keepBytes(SpareBlocks& spare, std::vector<std::string>& blocks, std::string_view bytes,
               std::vector<std::string_view>& pieces) {
  while (!bytes.empty()) {
    if (blocks.empty() || blocks.back().size() == blocks.back().capacity()) blocks.push_back(spare.take(kBlockBytes));
    std::string& block = blocks.back();
    const std::string_view part = bytes.substr(0, block.capacity() - block.size());
    block.append(part);
    pieces.push_back(std::string_view(block).substr(block.size() - part.size()));
    bytes.remove_prefix(part.size());
  }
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
    flushBuffer(worker.single.buffer);
  } catch (const PieceGivenUp&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;  // the run goes on without the threads
  } catch (...) {
    // Whatever it is, the run meets it at this worksheet, as it would have formatting it.
    clearBuffer(worker.single.buffer);
    std::vector<std::string_view>().swap(item.bytes);
    item.failure = std::current_exception();
  }
  item.endCall = log.calls.size();
  item.formatted = true;
}

// Empties an item and gives its memory back (assigning an empty one over it would keep the
// room of its bytes).
void drop(AheadWorksheet& item) {
  const AheadWorksheet gone = std::move(item);
  item = AheadWorksheet{};
}

void dropStretch(WorksheetsAhead& ahead, std::size_t piece) {
  for (std::size_t i = ahead.starts[piece]; i < ahead.starts[piece + 1]; ++i) drop(ahead.items[i]);
  std::vector<PrinterCall>().swap(ahead.logs[piece].calls);
  ahead.spare.keep(ahead.logs[piece].blocks);
  ahead.spare.keep(ahead.blocks[piece]);
}

// Formats the worksheets of a stretch into their items; a stretch given up leaves them empty.
void formatStretch(AheadWorker& worker, WorksheetsAhead& ahead, std::size_t piece, PieceRoom& room) {
  worker.room = &room;
  worker.printer.log = &ahead.logs[piece];
  worker.blocks = &ahead.blocks[piece];
  try {
    for (std::size_t index = ahead.starts[piece]; index < ahead.starts[piece + 1]; ++index) {
      worker.item = &ahead.items[index];
      formatWorksheet(worker, ahead, index);
    }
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
      items(rinsIn.size()),
      starts(stretchStarts(rinsIn.size())) {
  logs.resize(starts.size() - 1);
  for (PrinterLog& log : logs) log.spare = &spare;
  blocks.resize(starts.size() - 1);
  date.date = clock.today();
  const auto makeWorker = [this]() -> PieceFormatter {
    auto worker = std::make_shared<AheadWorker>(reading);
    AheadWorker* self = worker.get();
    worker->single.buffer.send = [self, this](std::string_view bytes) {
      self->room->take(bytes.size());
      keepBytes(spare, *self->blocks, bytes, self->item->bytes);
      self->single.sent += bytes.size();
    };
    worker->printer.taking = [self](std::size_t bytes) { self->room->take(bytes); };
    worker->printer.printerKind = printerKind;
    return [worker, this](std::size_t piece, PieceRoom& room) { formatStretch(*worker, *this, piece, room); };
  };
  work.emplace(
      OrderedWorkSettings{.pieces = starts.size() - 1, .threads = threads, .mostBytes = mostBytes, .start = start},
      makeWorker);
}

WorksheetsAhead::~WorksheetsAhead() { work.reset(); }

std::size_t aheadThreads(std::size_t worksheets) {
  if (worksheets < kFewestAhead) return 0;
  return sideThreadCount();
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
  // The worksheets before this one in the stretch are written: their memory goes back now.
  for (ahead.dropped = std::max(ahead.dropped, ahead.starts[piece]); ahead.dropped < index; ++ahead.dropped)
    drop(ahead.items[ahead.dropped]);
  AheadWorksheet& item = ahead.items[index];
  return ahead.ready && item.formatted ? &item : nullptr;
}

RecordedJob printerJobOf(const AheadWorksheet& item) {
  return {std::span(item.log->calls).subspan(item.firstCall, item.endCall - item.firstCall), item.abandoned};
}

}  // namespace merlix
