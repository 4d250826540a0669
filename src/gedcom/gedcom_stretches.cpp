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

void formatOnThread(StretchThread& thread, std::vector<std::string>& made, SpareBlocks& spare, std::size_t stretch,
                    PieceRoom& room) {
  thread.into = &made;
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
    spare.keep(made);
    throw;
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

void writeStretchesOnThreads(std::size_t count, unsigned workers, const StretchFormatterMaker& makeFormatter,
                             OutputBuffer& out, const ThreadStarter& start, std::size_t ownEvery) {
  // The stretches the workers take, in order, as the pieces of the work; the others are the
  // calling thread's own.
  const auto own = [ownEvery](std::size_t s) { return ownEvery > 0 && s % ownEvery == 0; };
  std::vector<std::size_t> stretchOf;
  for (std::size_t s = 0; s < count; ++s)
    if (!own(s)) stretchOf.push_back(s);
  // Each piece in the blocks it was sent in: it takes no more room than its bytes.
  std::vector<std::vector<std::string>> made(stretchOf.size());
  SpareBlocks spare;         // the blocks sent, filled again; before the work, which its threads use
  StretchFormatter inPlace;  // the calling thread's own, made when it first needs it
  OrderedWork work({.pieces = stretchOf.size(), .threads = workers, .start = start},
                   [&made, &spare, &makeFormatter, &stretchOf]() -> PieceFormatter {
                     auto thread = std::make_shared<StretchThread>();
                     thread->out.send = [self = thread.get(), &spare](std::string_view bytes) {
                       self->room->take(bytes.size());
                       self->into->push_back(spare.take(kOutputBlock));
                       self->into->back().assign(bytes);
                     };
                     thread->format = makeFormatter(thread->out);
                     return [thread, &made, &spare, &stretchOf](std::size_t piece, PieceRoom& room) {
                       formatOnThread(*thread, made[piece], spare, stretchOf[piece], room);
                     };
                   });
  const auto formatInPlace = [&](std::size_t s) {
    if (!inPlace) inPlace = makeFormatter(out);
    inPlace(s);
  };
  std::size_t piece = 0;
  for (std::size_t s = 0; s < count; ++s) {
    if (own(s)) {
      formatInPlace(s);
      continue;
    }
    PieceState state = PieceState::InPlace;
    try {
      state = work.await(piece);
    } catch (...) {
      for (const std::string& bytes : made[piece]) bufferBytes(out, bytes);
      throw;
    }
    if (state == PieceState::Ready) {
      for (const std::string& bytes : made[piece]) bufferBytes(out, bytes);
      spare.keep(made[piece]);
    } else {
      spare.keep(made[piece]);
      formatInPlace(s);
    }
    work.handBack(piece++);
  }
}

}  // namespace merlix
