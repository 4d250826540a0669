#pragma once
// The records of a large GEDCOM file formatted on several threads at once. The file is cut into
// stretches (runs of records, numbered in file order); each worker thread takes the next
// stretch no one has taken and formats it into memory with its own scratch, and the calling
// thread sends the stretches to its buffer in order, so the bytes are those one thread would
// write. What is formatted and not yet sent is bounded in bytes (platform/ordered_work.h); a
// stretch that does not fit, and every stretch when no thread can be had, is formatted by the
// calling thread straight into its buffer. A stretch that fails (a damaged record) goes up to
// the caller as it would with one thread: the bytes made before the failure are buffered as
// they would have been, then the failure is thrown again. A failure of the sending stops the
// workers where they are before it goes up.
#include <cstddef>
#include <functional>

#include "platform/ordered_work.h"
#include "platform/output_buffer.h"

namespace merlix {

// Formats stretch number `stretch` into the worker's buffer.
using StretchFormatter = std::function<void(std::size_t stretch)>;
// Called once on each worker thread with that worker's buffer, and on the calling thread with
// its own buffer when it formats a stretch itself; what it returns holds the worker's own
// state (its scratch, its handle of the database).
using StretchFormatterMaker = std::function<StretchFormatter(OutputBuffer& out)>;

// Formats stretches 0 to count-1 on up to `workers` threads and hands them to out in order.
// When the system gives no thread at all, the calling thread formats them itself, one at a
// time. start: how the threads are started (empty: startSideThread).
// ownEvery: when not 0, stretches 0, ownEvery, 2 * ownEvery, ... are the calling thread's own,
// formatted straight into out between the sending of the others (with a single worker, the
// calling thread would otherwise wait for it most of the time).
void writeStretchesOnThreads(std::size_t count, unsigned workers, const StretchFormatterMaker& makeFormatter,
                             OutputBuffer& out, const ThreadStarter& start = {}, std::size_t ownEvery = 0);

}  // namespace merlix
