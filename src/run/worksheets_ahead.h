#pragma once
// A long run with nothing to show as it goes, formatted ahead on a few threads: each thread
// formats the next stretch of the list into memory (the File target's bytes, or the printer
// calls a worksheet makes), and the run hands them to the output in list order, saying what it
// says of each as it goes. The threads read the database through the run's one reading, shared
// whole before they start (SharedReading): no file is opened again and no read changes the
// reading. A worksheet formats the same wherever it is formatted, so the output is the same
// too; only whole worksheets reach a file, and a printer gets the same calls. What is formatted
// and not yet written is bounded in bytes (platform/ordered_work.h): a worksheet too large for
// the bound, and every one after a thread ran out of memory, is formatted by the run itself.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/shared_reading.h"
#include "platform/clock.h"
#include "platform/ordered_work.h"
#include "platform/output_buffer.h"
#include "platform/text_encoding.h"
#include "worksheet/printer_calls.h"
#include "worksheet/worksheet.h"
#include "worksheet/worksheet_settings.h"

namespace merlix {

// A block of a stretch's File bytes: kOutputBlock bytes of room, of which size are filled. A
// thread formats into it as its output buffer, and the run writes it as it is.
struct AheadBlock {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
};

// Where a worksheet's File bytes lie in the blocks of its stretch: from byte firstOffset of
// block firstBlock to byte endOffset of block endBlock.
struct AheadBytes {
  const std::vector<AheadBlock>* blocks = nullptr;
  std::size_t firstBlock = 0;
  std::size_t firstOffset = 0;
  std::size_t endBlock = 0;
  std::size_t endOffset = 0;
};

// The blocks of the stretches written, for the next stretches to fill: a run makes about as many
// as its bound lets be ahead at once, and their pages stay with it. Any thread may take and keep.
class AheadBlocks {
 public:
  std::unique_ptr<char[]> take();
  void keep(std::vector<AheadBlock>& blocks);

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<char[]>> spare_;
};

// One item of the list as a thread left it.
struct AheadWorksheet {
  bool formatted = false;  // false: left to the run (a RIN outside the database, no room)
  WorksheetResult result = WorksheetResult::Written;
  std::exception_ptr failure;  // the worksheet failed: what it threw
  AheadBytes bytes;            // the File target's bytes
  // The Printer target's calls: those from firstCall to endCall of the log of its stretch.
  const PrinterLog* log = nullptr;
  std::size_t firstCall = 0;
  std::size_t endCall = 0;
  bool abandoned = false;
};

// The date as the run's clock gave it when the run began: the run's clock is not to be asked
// from several threads at once.
class AheadDate : public Clock {
 public:
  CalendarDate date{};
  CalendarDate today() const override { return date; }
};

struct WorksheetsAhead {
  const WorksheetSettings& settings;
  std::span<const std::int32_t> rins;
  std::int32_t individualCount = 0;
  TextEncoding fileEncoding = TextEncoding::Cp437;
  const SharedReading& reading;
  RecordedPrinterKind printerKind;  // of the run's printer, for the recording printers
  AheadDate date;
  std::vector<std::vector<AheadWorksheet>> items;  // by stretch, made by the thread that formats it
  SpareBlocks spare;                               // the blocks of the stretches written, filled again
  std::vector<PrinterLog> logs;                    // by stretch: the printer calls of its worksheets
  AheadBlocks fileSpare;                           // the File blocks of the stretches written
  std::vector<std::vector<AheadBlock>> blocks;     // by stretch: the File bytes of its worksheets
  std::vector<std::size_t> starts;                 // where each stretch (a piece of the work) begins; then the end
  std::size_t handedBack = 0;                      // stretches before this one are done with
  std::size_t awaited = 0;                         // stretches before this one were awaited
  bool ready = false;                              // the last stretch awaited was formatted by a thread
  std::vector<std::string_view> pieces;            // of the File bytes last asked for (fileBytesOf)
  std::optional<OrderedWork> work;                 // last: its threads use what is above

  // reading: the run's reading, shared whole. No thread at all when none can be started.
  WorksheetsAhead(const SharedReading& readingIn, const WorksheetSettings& settingsIn,
                  std::span<const std::int32_t> rinsIn, TextEncoding encoding, unsigned threads, const Clock& clock,
                  std::size_t mostBytes = kMostBytesAhead, const ThreadStarter& start = {},
                  RecordedPrinterKind printerKind = {});
  ~WorksheetsAhead();
  WorksheetsAhead(const WorksheetsAhead&) = delete;
  WorksheetsAhead& operator=(const WorksheetsAhead&) = delete;
};

// How many threads a run of this many worksheets is formatted on; 0: in the run itself.
std::size_t aheadThreads(std::size_t worksheets);

// What a run formatted ahead on this many threads holds ahead at most, within mostBytes. On the
// few threads of two and three CPUs the threads are seldom far ahead of the writing for long, and
// a window of kFewThreadsBytesAhead keeps the blocks they fill few and warm in the caches: far
// fewer first touches of fresh pages, and the writing copies bytes formatted a moment before.
// With more threads the writing is the slower part, and they need the whole bound to stay busy.
constexpr std::size_t kFewThreadsBytesAhead = std::size_t{2} << 20;
std::size_t aheadBytesFor(std::size_t threads, std::size_t mostBytes);

// The item at index of the list as a thread formatted it, or null where the run formats it
// itself. Indexes are asked for in increasing order; those passed over are dropped.
AheadWorksheet* worksheetAhead(WorksheetsAhead& ahead, std::size_t index);

// A formatted item's File bytes, in the pieces they lie in; valid until the next call.
std::span<const std::string_view> fileBytesOf(WorksheetsAhead& ahead, const AheadWorksheet& item);

// What a formatted item holds: its printer calls.
RecordedJob printerJobOf(const AheadWorksheet& item);

}  // namespace merlix
