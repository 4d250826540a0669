#pragma once
// A long run with nothing to show as it goes, formatted ahead on a few threads: each thread
// formats a stretch of the list into memory, worksheet by worksheet (the File target's bytes,
// or the printer calls a worksheet makes), and the run hands them to the output in list order,
// saying what it says of each as it goes. The threads read the database through the run's one
// reading, held whole before they start (shareReading): no file is opened again and no read
// changes the reading. A worksheet formats the same wherever it is formatted, so the output is
// the same too; only whole worksheets reach a file, and a printer gets the same calls.
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "database/database.h"
#include "platform/clock.h"
#include "platform/text_encoding.h"
#include "worksheet/printer_calls.h"
#include "worksheet/worksheet.h"
#include "worksheet/worksheet_settings.h"

namespace merlix {

struct AheadWorker;  // worksheets_ahead.cpp

// One item of the list as a thread left it. Its bytes and calls are in the logs of the thread
// that formatted it, kept until the round after next.
struct AheadWorksheet {
  bool formatted = false;  // false: left to the run (a RIN outside the database, no thread)
  WorksheetResult result = WorksheetResult::Written;
  std::exception_ptr failure;  // the worksheet failed: what it threw
  const AheadWorker* by = nullptr;
  std::size_t from = 0;  // the File target: where its bytes lie in the thread's bytes
  std::size_t length = 0;
  std::size_t firstCall = 0;  // the Printer target: its calls in the thread's log
  std::size_t endCall = 0;
  bool abandoned = false;
};

struct WorksheetsAhead {
  const WorksheetSettings& settings;
  std::span<const std::int32_t> rins;
  std::int32_t individualCount = 0;
  TextEncoding fileEncoding = TextEncoding::Cp437;
  std::vector<std::unique_ptr<AheadWorker>> workers;  // those whose thread started
  // Two stretches of the list: the one the run takes its worksheets from, while the threads
  // format the other (the one after it).
  std::array<std::vector<AheadWorksheet>, 2> rounds;
  std::array<std::size_t, 2> starts{};  // where each stretch begins in the list
  std::size_t current = 0;
  std::size_t perThread = 0;          // of the last round started: rounds grow up to a limit
  std::mutex mutex;                   // over the workers' tasks and busy, and stopping
  std::condition_variable workGiven;  // to the workers: a task, or stopping
  std::condition_variable roundDone;  // to the run: busy is 0
  std::size_t busy = 0;               // workers with a task
  bool stopping = false;

  // database: the run's handle, whose reading is held whole (DatabaseReading::holdWhole). No
  // worker at all when no thread can be started.
  WorksheetsAhead(const Database& database, const WorksheetSettings& settingsIn, std::span<const std::int32_t> rinsIn,
                  TextEncoding encoding, std::size_t threads);
  ~WorksheetsAhead();
  WorksheetsAhead(const WorksheetsAhead&) = delete;
  WorksheetsAhead& operator=(const WorksheetsAhead&) = delete;
};

// How many threads a run of this many worksheets is formatted on; 0: in the run itself.
std::size_t aheadThreads(std::size_t worksheets);

// The item at index of the list, formatted with the next stretch of it when it is not yet.
// Indexes are asked for in increasing order; the date of the worksheets is the clock's when
// their stretch was begun. The next stretch is formatted while the run writes this one.
AheadWorksheet& worksheetAhead(WorksheetsAhead& ahead, std::size_t index, const Clock& clock);

// What a formatted item holds: its File bytes, its printer calls.
std::string_view heldBytesOf(const WorksheetsAhead& ahead, const AheadWorksheet& item);
RecordedJob printerJobOf(const WorksheetsAhead& ahead, const AheadWorksheet& item);

}  // namespace merlix
