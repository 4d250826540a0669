#include "gedcom/gedcom_stretches.h"

#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ordered_work.h"

namespace merlix {
namespace {

// The blocks the stretches are sent in, kept once sent to the caller's buffer and filled again
// by the next stretch: a run allocates about as many as the bound lets be ahead at once.
class SpareBlocks {
 public:
  // A block holding bytes: a spare one refilled, or a new one.
  std::string filledWith(std::string_view bytes) {
    std::string block;
    {
      const std::lock_guard lock(mutex_);
      if (!spare_.empty()) {
        block = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    if (block.capacity() < kOutputBlock) block.reserve(kOutputBlock);
    block.assign(bytes);
    return block;
  }
  void keep(std::vector<std::string>& blocks) {
    const std::lock_guard lock(mutex_);
    for (std::string& block : blocks)
      if (block.capacity() >= kOutputBlock) spare_.push_back(std::move(block));
    blocks.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> spare_;
};

// A thread's own buffer and formatter; its bytes go to the stretch it is on, each block taking
// its room of the bound as it goes.
struct StretchThread {
  OutputBuffer out;
  StretchFormatter format;
  std::vector<std::string>* into = nullptr;
  PieceRoom* room = nullptr;
};

void formatOnThread(StretchThread& thread, std::vector<std::vector<std::string>>& made, SpareBlocks& spare,
                    std::size_t stretch, PieceRoom& room) {
  thread.into = &made[stretch];
  thread.room = &room;
  std::exception_ptr failure;
  try {
    try {
      thread.format(stretch);
    } catch (const PieceGivenUp&) {
      throw;
    } catch (...) {
      failure = std::current_exception();
    }
    // One thread would have the bytes made before a failure in its buffer as well.
    flushBuffer(thread.out);
  } catch (const PieceGivenUp&) {
    clearBuffer(thread.out);
    spare.keep(made[stretch]);
    throw;
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

void writeStretchesOnThreads(std::size_t count, unsigned workers, const StretchFormatterMaker& makeFormatter,
                             OutputBuffer& out, const ThreadStarter& start) {
  // Each stretch in the blocks it was sent in: it takes no more room than its bytes.
  std::vector<std::vector<std::string>> made(count);
  SpareBlocks spare;         // before the work, which its threads use until it ends
  StretchFormatter inPlace;  // the calling thread's own, made when it first needs it
  OrderedWork work({.pieces = count, .threads = workers, .start = start},
                   [&made, &spare, &makeFormatter]() -> PieceFormatter {
                     auto thread = std::make_shared<StretchThread>();
                     thread->out.send = [self = thread.get(), &spare](std::string_view bytes) {
                       self->room->take(bytes.size());
                       self->into->push_back(spare.filledWith(bytes));
                     };
                     thread->format = makeFormatter(thread->out);
                     return [thread, &made, &spare](std::size_t stretch, PieceRoom& room) {
                       formatOnThread(*thread, made, spare, stretch, room);
                     };
                   });
  for (std::size_t s = 0; s < count; ++s) {
    PieceState state = PieceState::InPlace;
    try {
      state = work.await(s);
    } catch (...) {
      for (const std::string& bytes : made[s]) bufferBytes(out, bytes);
      throw;
    }
    if (state == PieceState::Ready) {
      for (const std::string& bytes : made[s]) bufferBytes(out, bytes);
      spare.keep(made[s]);
    } else {
      spare.keep(made[s]);
      if (!inPlace) inPlace = makeFormatter(out);
      inPlace(s);
    }
    work.handBack(s);
  }
}

}  // namespace merlix
