#include "shell/worksheets_ahead.h"

#include <algorithm>
#include <system_error>

#include "database/database_reading.h"
#include "database/records.h"
#include "platform/side_thread.h"
#include "worksheet/devices.h"
#include "worksheet/output_buffer.h"
#include "worksheet/worksheet_output.h"

namespace merlix {

namespace {

// Worksheets a thread takes at a time: enough to keep the threads busy between two rounds,
// few enough that the output grows as the run goes and little is held.
constexpr std::size_t kRoundPerThread = 256;
// The first round, which the run waits for, is shorter.
constexpr std::size_t kFirstRoundPerThread = 32;
constexpr std::size_t kMostThreads = 4;
// Shorter runs are formatted in the run itself: starting threads would cost more than it gains.
constexpr std::size_t kFewestAhead = 256;

// The date as the run's clock gave it when the round began: the run's clock is not to be asked
// from several threads at once.
class RoundDate : public Clock {
 public:
  CalendarDate date{};
  CalendarDate today() const override { return date; }
};

}  // namespace

struct AheadWorker {
  explicit AheadWorker(const Database& run) : database(run) { shareReading(run, database); }
  Database database;  // the run's, reading through the run's reading
  RoundDate clock;
  HeldOutput held;              // the File target's worksheets go through it into *into
  std::string* into = nullptr;  // where the worksheet being formatted goes
  RecordingPrinter printer;
  bool outputFailed = false;
  IndividualRecord individual;
  MarriageRecord marriage;
};

namespace {

void formatStretch(AheadWorker& worker, const WorksheetsAhead& ahead, std::size_t first,
                   std::span<AheadWorksheet> items) {
  const bool printing = ahead.settings.outputTarget == OutputTarget::Printer;
  WorksheetDevices devices{.clock = worker.clock,
                           .printer = printing ? &worker.printer : nullptr,
                           .fileEncoding = ahead.fileEncoding,
                           .heldOutput = printing ? nullptr : &worker.held};
  devices.outputFailed = &worker.outputFailed;
  for (std::size_t i = 0; i < items.size(); ++i) {
    AheadWorksheet& item = items[i];
    const std::int32_t rin = ahead.rins[first + i];
    if (rin < 1 || rin > ahead.individualCount) continue;
    item.formatted = true;
    worker.into = &item.bytes;
    worker.printer.into = &item.printer;
    worker.held.sent = 0;
    worker.held.worksheetEnds.clear();
    devices.printerCalls = printing ? &item.printer : nullptr;
    devices.moreJobsFollow = first + i + 1 < ahead.rins.size();
    try {
      item.result = writeWorksheet(worker.database, rin, worker.individual, worker.marriage, ahead.settings, devices);
      flushBuffer(worker.held.buffer);
    } catch (...) {
      // Whatever it is, the run meets it at this worksheet, as it would have formatting it.
      clearBuffer(worker.held.buffer);
      item.bytes.clear();
      item.failure = std::current_exception();
    }
  }
}

}  // namespace

WorksheetsAhead::WorksheetsAhead(const Database& database, const WorksheetSettings& settingsIn,
                                 std::span<const std::int32_t> rinsIn, TextEncoding encoding, std::size_t threads)
    : settings(settingsIn), rins(rinsIn), individualCount(database.individualCount), fileEncoding(encoding) {
  for (std::size_t i = 0; i < threads; ++i) {
    auto worker = std::make_unique<AheadWorker>(database);
    AheadWorker* self = worker.get();
    worker->held.buffer.send = [self](std::string_view bytes) {
      self->into->append(bytes);
      self->held.sent += bytes.size();
    };
    workers.push_back(std::move(worker));
  }
}

namespace {

void finishRound(WorksheetsAhead& ahead) noexcept {
  for (std::thread& thread : ahead.running) thread.join();
  ahead.running.clear();
}

// Starts the threads on the stretch of the list from index on, kept in rounds[which]; the
// items keep the room their bytes had. A thread that cannot be started leaves its part to the
// run, which formats it itself.
void startRound(WorksheetsAhead& ahead, std::size_t which, std::size_t index, std::size_t perThread,
                const Clock& clock) {
  const std::size_t threads = ahead.workers.size();
  const std::size_t length = std::min(ahead.rins.size() - index, perThread * threads);
  std::vector<AheadWorksheet>& round = ahead.rounds[which];
  ahead.starts[which] = index;
  round.resize(length);
  for (AheadWorksheet& item : round) {
    item.formatted = false;
    item.result = WorksheetResult::Written;
    item.failure = nullptr;
    item.bytes.clear();
    clearPrinterCalls(item.printer);
  }
  const CalendarDate today = clock.today();
  for (std::size_t t = 0; t < threads; ++t) {
    const std::size_t begin = length * t / threads;
    const std::size_t end = length * (t + 1) / threads;
    AheadWorker& worker = *ahead.workers[t];
    worker.clock.date = today;
    const std::span<AheadWorksheet> items = std::span(round).subspan(begin, end - begin);
    try {
      ahead.running.push_back(startSideThread(
          [&worker, &ahead, first = index + begin, items] { formatStretch(worker, ahead, first, items); }));
    } catch (const std::system_error&) {
      break;  // this part and the rest stay unformatted
    } catch (const std::bad_alloc&) {
      break;
    }
  }
}

bool holds(const WorksheetsAhead& ahead, std::size_t which, std::size_t index) {
  return index >= ahead.starts[which] && index - ahead.starts[which] < ahead.rounds[which].size();
}

}  // namespace

WorksheetsAhead::~WorksheetsAhead() { finishRound(*this); }

std::size_t aheadThreads(std::size_t worksheets) {
  if (worksheets < kFewestAhead) return 1;
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostThreads);
}

AheadWorksheet& worksheetAhead(WorksheetsAhead& ahead, std::size_t index, const Clock& clock) {
  if (holds(ahead, ahead.current, index)) return ahead.rounds[ahead.current][index - ahead.starts[ahead.current]];
  finishRound(ahead);
  const std::size_t other = 1 - ahead.current;
  // The first round, and one after a run that skipped past the stretch formatted ahead, is
  // formatted while the run waits.
  if (!holds(ahead, other, index)) {
    startRound(ahead, other, index, ahead.rounds[other].empty() ? kFirstRoundPerThread : kRoundPerThread, clock);
    finishRound(ahead);
  }
  ahead.current = other;
  const std::size_t next = ahead.starts[other] + ahead.rounds[other].size();
  if (next < ahead.rins.size()) startRound(ahead, 1 - other, next, kRoundPerThread, clock);
  return ahead.rounds[other][index - ahead.starts[other]];
}

}  // namespace merlix
