#include "shell/worksheets_ahead.h"

#include <algorithm>
#include <new>
#include <optional>
#include <system_error>

#include "database/database_reading.h"
#include "database/records.h"
#include "platform/side_thread.h"
#include "worksheet/devices.h"
#include "worksheet/output_buffer.h"
#include "worksheet/worksheet_output.h"

namespace merlix {

namespace {

// Worksheets a thread takes at a time, at most: enough to keep the threads busy between two
// rounds, few enough that what they hold stays small (and in the cache when the run copies
// it out). The first round, which the run waits for, is short, and each one after is twice as
// long.
constexpr std::size_t kMostPerThread = 128;
constexpr std::size_t kFirstPerThread = 8;
// The room a thread's bytes of a round take at the start: a round of typical worksheets fits,
// so that the bytes are not moved as they grow. A larger one grows as a string does.
constexpr std::size_t kRoundBytes = kMostPerThread * 4096;
// Shorter runs are formatted in the run itself: starting threads would cost more than it gains.
constexpr std::size_t kFewestAhead = 256;

// The date as the run's clock gave it when the round began: the run's clock is not to be asked
// from several threads at once.
class RoundDate : public Clock {
 public:
  CalendarDate date{};
  CalendarDate today() const override { return date; }
};

// A stretch of a round for one thread.
struct Task {
  std::size_t round = 0;
  std::size_t first = 0;  // in the list
  std::span<AheadWorksheet> items;
};

}  // namespace

struct AheadWorker {
  explicit AheadWorker(const Database& run) : database(run) { shareReading(run, database); }
  Database database;  // the run's, reading through the run's reading
  RoundDate clock;
  std::optional<Task> task;  // under the mutex
  std::thread thread;
  // By round: the File target's bytes of the worksheets, and the printer's calls.
  std::array<std::string, 2> bytes;
  std::array<PrinterLog, 2> logs;
  HeldOutput held;  // the File target's worksheets go through it into bytes
  std::string* into = nullptr;
  RecordingPrinter printer;
  bool outputFailed = false;
  IndividualRecord individual;
  MarriageRecord marriage;
};

namespace {

void formatStretch(AheadWorker& worker, const WorksheetsAhead& ahead, const Task& task) {
  const bool printing = ahead.settings.outputTarget == OutputTarget::Printer;
  std::string& bytes = worker.bytes[task.round];
  PrinterLog& log = worker.logs[task.round];
  bytes.clear();
  log.calls.clear();
  log.bytes.clear();
  worker.into = &bytes;
  worker.printer.log = &log;
  WorksheetDevices devices{.clock = worker.clock,
                           .printer = printing ? &worker.printer : nullptr,
                           .fileEncoding = ahead.fileEncoding,
                           .heldOutput = printing ? nullptr : &worker.held};
  devices.outputFailed = &worker.outputFailed;
  devices.printerLog = printing ? &log : nullptr;
  for (std::size_t i = 0; i < task.items.size(); ++i) {
    AheadWorksheet& item = task.items[i];
    const std::int32_t rin = ahead.rins[task.first + i];
    if (rin < 1 || rin > ahead.individualCount) continue;
    item.formatted = true;
    item.by = &worker;
    item.from = bytes.size();
    item.firstCall = log.calls.size();
    worker.printer.abandoned = &item.abandoned;
    worker.held.sent = 0;
    worker.held.worksheetEnds.clear();
    devices.moreJobsFollow = task.first + i + 1 < ahead.rins.size();
    try {
      item.result = writeWorksheet(worker.database, rin, worker.individual, worker.marriage, ahead.settings, devices);
      flushBuffer(worker.held.buffer);
    } catch (...) {
      // Whatever it is, the run meets it at this worksheet, as it would have formatting it.
      clearBuffer(worker.held.buffer);
      bytes.resize(item.from);
      item.failure = std::current_exception();
    }
    item.length = bytes.size() - item.from;
    item.endCall = log.calls.size();
  }
}

void work(AheadWorker& worker, WorksheetsAhead& ahead) {
  std::unique_lock lock(ahead.mutex);
  for (;;) {
    ahead.workGiven.wait(lock, [&] { return worker.task || ahead.stopping; });
    if (!worker.task) return;
    const Task task = *worker.task;
    lock.unlock();
    formatStretch(worker, ahead, task);
    lock.lock();
    worker.task.reset();
    if (--ahead.busy == 0) ahead.roundDone.notify_one();
  }
}

void stopWorkers(WorksheetsAhead& ahead) noexcept {
  {
    const std::lock_guard lock(ahead.mutex);
    ahead.stopping = true;
  }
  ahead.workGiven.notify_all();
  for (const std::unique_ptr<AheadWorker>& worker : ahead.workers) worker->thread.join();
}

}  // namespace

WorksheetsAhead::WorksheetsAhead(const Database& database, const WorksheetSettings& settingsIn,
                                 std::span<const std::int32_t> rinsIn, TextEncoding encoding, std::size_t threads)
    : settings(settingsIn), rins(rinsIn), individualCount(database.individualCount), fileEncoding(encoding) {
  try {
    for (std::size_t i = 0; i < threads; ++i) {
      auto worker = std::make_unique<AheadWorker>(database);
      AheadWorker* self = worker.get();
      for (std::string& round : worker->bytes) round.reserve(kRoundBytes);
      for (PrinterLog& round : worker->logs) round.bytes.reserve(kRoundBytes);
      worker->held.buffer.send = [self](std::string_view bytes) {
        self->into->append(bytes);
        self->held.sent += bytes.size();
      };
      try {
        worker->thread = startSideThread([self, this] { work(*self, *this); });
      } catch (const std::system_error&) {
        break;  // formatted on the threads there are; with none, in the run
      }
      workers.push_back(std::move(worker));
    }
  } catch (...) {
    stopWorkers(*this);
    throw;
  }
}

namespace {

void finishRound(WorksheetsAhead& ahead) {
  std::unique_lock lock(ahead.mutex);
  ahead.roundDone.wait(lock, [&] { return ahead.busy == 0; });
}

// Gives the threads the stretch of the list from index on, kept in rounds[which].
void startRound(WorksheetsAhead& ahead, std::size_t which, std::size_t index, const Clock& clock) {
  ahead.perThread = std::clamp(ahead.perThread * 2, kFirstPerThread, kMostPerThread);
  const std::size_t threads = ahead.workers.size();
  const std::size_t length = std::min(ahead.rins.size() - index, ahead.perThread * threads);
  std::vector<AheadWorksheet>& round = ahead.rounds[which];
  ahead.starts[which] = index;
  round.assign(length, AheadWorksheet{});
  const CalendarDate today = clock.today();
  const std::lock_guard lock(ahead.mutex);
  for (std::size_t t = 0; t < threads; ++t) {
    const std::size_t begin = length * t / threads;
    const std::size_t end = length * (t + 1) / threads;
    AheadWorker& worker = *ahead.workers[t];
    worker.clock.date = today;
    worker.task = Task{which, index + begin, std::span(round).subspan(begin, end - begin)};
    ++ahead.busy;
  }
  ahead.workGiven.notify_all();
}

bool holds(const WorksheetsAhead& ahead, std::size_t which, std::size_t index) {
  return index >= ahead.starts[which] && index - ahead.starts[which] < ahead.rounds[which].size();
}

}  // namespace

WorksheetsAhead::~WorksheetsAhead() { stopWorkers(*this); }

std::size_t aheadThreads(std::size_t worksheets) {
  if (worksheets < kFewestAhead) return 0;
  return sideThreadCount();
}

AheadWorksheet& worksheetAhead(WorksheetsAhead& ahead, std::size_t index, const Clock& clock) {
  if (holds(ahead, ahead.current, index)) return ahead.rounds[ahead.current][index - ahead.starts[ahead.current]];
  finishRound(ahead);
  const std::size_t other = 1 - ahead.current;
  // The first round, and one after a run that skipped past the stretch formatted ahead, is
  // formatted while the run waits.
  if (!holds(ahead, other, index)) {
    startRound(ahead, other, index, clock);
    finishRound(ahead);
  }
  ahead.current = other;
  const std::size_t next = ahead.starts[other] + ahead.rounds[other].size();
  if (next < ahead.rins.size()) startRound(ahead, 1 - other, next, clock);
  return ahead.rounds[other][index - ahead.starts[other]];
}

std::string_view heldBytesOf(const WorksheetsAhead& ahead, const AheadWorksheet& item) {
  const std::size_t round = ahead.current;
  return std::string_view(item.by->bytes[round]).substr(item.from, item.length);
}

RecordedJob printerJobOf(const WorksheetsAhead& ahead, const AheadWorksheet& item) {
  const PrinterLog& log = item.by->logs[ahead.current];
  return {std::span(log.calls).subspan(item.firstCall, item.endCall - item.firstCall), log.bytes, item.abandoned};
}

}  // namespace merlix
