#include "gedcom/gedcom_stretches.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/ordered_work.h"
#include "platform/spare_blocks.h"

namespace merlix {
namespace {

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
  SpareBlocks spare;         // the blocks sent, filled again; before the work, which its threads use
  StretchFormatter inPlace;  // the calling thread's own, made when it first needs it
  OrderedWork work({.pieces = count, .threads = workers, .start = start},
                   [&made, &spare, &makeFormatter]() -> PieceFormatter {
                     auto thread = std::make_shared<StretchThread>();
                     thread->out.send = [self = thread.get(), &spare](std::string_view bytes) {
                       self->room->take(bytes.size());
                       self->into->push_back(spare.take(kOutputBlock));
                       self->into->back().assign(bytes);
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
