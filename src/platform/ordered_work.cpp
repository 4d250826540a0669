#include "platform/ordered_work.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/side_thread.h"

namespace merlix {

namespace {

// Room is taken from the bound this much at a time, so that a piece of many small calls (the
// printer's) seldom meets the other threads.
constexpr std::size_t kRoomAhead = std::size_t{16} << 10;

}  // namespace

void PieceRoom::take(std::size_t bytes) {
  if (bytes <= spare_) {
    spare_ -= bytes;
    return;
  }
  const std::size_t needed = bytes - spare_;
  spare_ = work_.takeRoom(piece_, needed, kRoomAhead) - needed;
}

OrderedWork::OrderedWork(const OrderedWorkSettings& settings, PieceFormatterMaker makeFormatter)
    : mostBytes_(settings.mostBytes),
      callerTakesUntaken_(settings.callerTakesUntaken),
      pieces_(settings.pieces),
      added_(settings.pieces),
      growing_(settings.growing) {
  if (settings.pieces == 0 && !growing_) return;
  const ThreadStarter start = settings.start ? settings.start : ThreadStarter(startSideThread);
  // The room for every thread is made before the first starts, so that one that starts is
  // always kept (and joined).
  threads_.reserve(settings.threads);
  auto shared = std::make_shared<PieceFormatterMaker>(std::move(makeFormatter));
  for (unsigned t = 0; t < settings.threads; ++t) {
    {
      const std::lock_guard lock(mutex_);
      ++running_;
    }
    try {
      threads_.push_back(start([this, shared] { work(*shared); }));
    } catch (...) {
      // No thread to be had (std::system_error, or no memory to start one): the work goes on
      // with those that started, or in place.
      const std::lock_guard lock(mutex_);
      --running_;
      break;
    }
  }
}

OrderedWork::~OrderedWork() { stopAndJoin(); }

void OrderedWork::stop() noexcept {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  room_.notify_all();
}

void OrderedWork::stopAndJoin() noexcept {
  stop();
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
}

std::size_t OrderedWork::add() noexcept {
  std::size_t piece = 0;
  bool wake = false;
  {
    const std::lock_guard lock(mutex_);
    piece = added_++;
    try {
      if (pieces_.size() == piece) pieces_.emplace_back();
    } catch (...) {
      // No memory to hold it: the threads end, and this piece and every one after it are the
      // caller's (await knows them by a number past those held).
      stopping_ = true;
    }
    wake = roomWaiters_ > 0;
  }
  if (wake) room_.notify_all();
  return piece;
}

std::size_t OrderedWork::takeRoom(std::size_t piece, std::size_t bytes, std::size_t ahead) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_) throw PieceGivenUp{};
    if (bytes <= mostBytes_ && roomTaken_ <= mostBytes_ - bytes) {
      const std::size_t taken = bytes + std::min(ahead, mostBytes_ - roomTaken_ - bytes);
      roomTaken_ += taken;
      pieces_[piece].bytes += taken;
      return taken;
    }
    // The caller waits for this piece, and nothing it can hand back makes room for it.
    if (piece == head_) throw PieceGivenUp{};
    ++roomWaiters_;
    room_.wait(lock);
    --roomWaiters_;
  }
}

void OrderedWork::finish(std::size_t piece, Stage stage, std::exception_ptr failure) noexcept {
  bool outOfMemory = false;
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    } catch (...) {
      // Kept for the caller, at the piece's place.
    }
  }
  bool freed = false;
  {
    const std::lock_guard lock(mutex_);
    Piece& done = pieces_[piece];
    done.stage = stage;
    done.failure = std::move(failure);
    done.outOfMemory = outOfMemory;
    if (stage == Stage::GivenUp || outOfMemory) {
      roomTaken_ -= done.bytes;
      done.bytes = 0;
      freed = roomWaiters_ > 0 || outOfMemory;
    }
    // Memory is short: the threads end, the caller goes on alone.
    if (outOfMemory) stopping_ = true;
  }
  made_.notify_one();  // the caller, the one thread that waits for a piece
  if (freed) room_.notify_all();
}

void OrderedWork::work(const PieceFormatterMaker& makeFormatter) noexcept {
  PieceFormatter format;
  try {
    format = makeFormatter();
  } catch (...) {
    format = nullptr;  // this thread ends; the others do its share
  }
  std::unique_lock lock(mutex_);
  while (format) {
    ++roomWaiters_;
    room_.wait(lock,
               [this] { return stopping_ || next_ == pieces_.size() || roomTaken_ < mostBytes_ || next_ == head_; });
    --roomWaiters_;
    if (stopping_) break;
    if (next_ == pieces_.size() && growing_) {
      // Every piece added is taken: the thread waits for the next.
      ++roomWaiters_;
      room_.wait(lock, [this] { return stopping_ || next_ < pieces_.size(); });
      --roomWaiters_;
      continue;
    }
    if (next_ == pieces_.size()) {
      // Kept until the work ends, as the caller's count of its threads expects.
      room_.wait(lock, [this] { return stopping_; });
      break;
    }
    const std::size_t piece = next_++;
    pieces_[piece].stage = Stage::Taken;
    lock.unlock();
    PieceRoom room(*this, piece);
    Stage stage = Stage::Made;
    std::exception_ptr failure;
    try {
      format(piece, room);
    } catch (const PieceGivenUp&) {
      stage = Stage::GivenUp;
    } catch (...) {
      stage = Stage::Failed;
      failure = std::current_exception();
    }
    finish(piece, stage, std::move(failure));
    lock.lock();
  }
  --running_;
  lock.unlock();
  made_.notify_all();
}

PieceState OrderedWork::await(std::size_t piece) {
  std::unique_lock lock(mutex_);
  if (memoryShort_ || piece >= pieces_.size()) return PieceState::InPlace;
  // A thread waiting for room with this piece now gives it up.
  if (head_ != piece && roomWaiters_ > 0) room_.notify_all();
  head_ = piece;
  // The pieces before it were all asked for: an untaken one is the next a thread would take.
  if (callerTakesUntaken_ && pieces_[piece].stage == Stage::Waiting && next_ == piece) {
    next_ = piece + 1;
    pieces_[piece].stage = Stage::GivenUp;
    return PieceState::InPlace;
  }
  made_.wait(lock, [&] {
    const Stage stage = pieces_[piece].stage;
    if (stage == Stage::Waiting) return stopping_ || running_ == 0;
    return stage != Stage::Taken;
  });
  const Piece& done = pieces_[piece];
  if (done.stage == Stage::Made) return PieceState::Ready;
  if (done.stage != Stage::Failed) return PieceState::InPlace;
  if (done.outOfMemory) {
    // From here on the caller goes on alone, with the memory the threads had.
    memoryShort_ = true;
    lock.unlock();
    stopAndJoin();
    return PieceState::InPlace;
  }
  std::rethrow_exception(done.failure);
}

void OrderedWork::handBack(std::size_t piece) {
  bool wake = false;
  {
    const std::lock_guard lock(mutex_);
    if (piece < pieces_.size()) {
      Piece& done = pieces_[piece];
      roomTaken_ -= done.bytes;
      done.bytes = 0;
      done.failure = nullptr;
    }
    if (head_ <= piece) head_ = piece + 1;
    wake = roomWaiters_ > 0;
  }
  if (wake) room_.notify_all();
}

}  // namespace merlix
