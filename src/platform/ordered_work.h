#pragma once
// Pieces of work done on side threads ahead of the caller, and handed back to it in their order:
// the worksheets of a long run, the stretches of a large GEDCOM file. The pieces are numbered
// 0 to count-1; the caller keeps what each one makes (bytes, printer calls, anything) in a place
// of its own by number, the threads fill it, and the caller takes it (await) in increasing order
// and gives its room back (handBack) once it has used it.
//
// What the pieces hold between their making and their handing back is bounded in bytes: a
// piece takes room (PieceRoom::take) as it grows; a thread that meets a full bound waits for the
// caller to hand pieces back, and takes no new piece while the bound is full. The first piece
// not handed back never waits: when the room it needs is not there (it is larger than the bound,
// or the pieces behind it hold the rest), it is given up and the caller does it in place.
//
// The count of pieces may be left open (OrderedWorkSettings::growing): the caller then adds the
// pieces one at a time as it learns of them (add), while the threads work, and the threads that
// have taken every piece added wait for the next. The bound, the stops and the fallbacks below
// are the same for pieces added so.
//
// A piece's failure goes to its place: await throws it there, as doing the piece in place would
// have. A worker that runs out of memory ends the threads: from that piece on, every piece is
// the caller's to do in place. A thread that cannot be started is a run without it; with none,
// every piece is done in place. The threads see a stop between pieces and while they wait for
// room, so a run that ends early does not wait for the pieces ahead of it.
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace merlix {

// What the pieces ahead may hold at most.
constexpr std::size_t kMostBytesAhead = std::size_t{32} << 20;

class OrderedWork;

// Given to the formatter of a piece: the piece's share of the bound.
class PieceRoom {
 public:
  // Room for bytes more of the piece, waiting for it as long as the piece may. Throws
  // PieceGivenUp when the piece is to be done in place (or the work stopped).
  void take(std::size_t bytes);

 private:
  friend class OrderedWork;
  PieceRoom(OrderedWork& work, std::size_t piece) : work_(work), piece_(piece) {}
  OrderedWork& work_;
  std::size_t piece_;
  std::size_t spare_ = 0;  // room taken ahead and not used yet
};

// Thrown through a formatter from PieceRoom::take; formatters let it pass (as any failure).
struct PieceGivenUp {};

// Does piece number piece, keeping what it makes in the caller's place for it.
using PieceFormatter = std::function<void(std::size_t piece, PieceRoom& room)>;
// Called once on each thread, there: what it returns holds the thread's own state (its scratch,
// its handle of the database). When it fails, the thread ends and the others go on.
using PieceFormatterMaker = std::function<PieceFormatter()>;
// How a thread is started: startSideThread, unless a test stands in for it.
using ThreadStarter = std::function<std::thread(std::function<void()>)>;

struct OrderedWorkSettings {
  std::size_t pieces = 0;  // growing: the pieces there are at the start (more come with add)
  unsigned threads = 0;
  std::size_t mostBytes = kMostBytesAhead;
  ThreadStarter start;   // empty: startSideThread
  bool growing = false;  // pieces are added while the work runs; the threads start even with none
  // A piece no thread has taken when the caller asks for it is the caller's to do in place,
  // rather than waited for: with fewer CPUs than threads the caller does a share of the work
  // where it would stand idle.
  bool callerTakesUntaken = false;
};

enum class PieceState {
  Ready,    // made by a thread: in the caller's place for it
  InPlace,  // not made: the caller does it itself (its place may hold part of it; clear it)
};

class OrderedWork {
 public:
  OrderedWork(const OrderedWorkSettings& settings, PieceFormatterMaker makeFormatter);
  // Stops the threads and waits for them: what they use may go once it returns.
  ~OrderedWork();
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  // A growing work's next piece, taken by the first thread free for it; gives its number. Never
  // throws: with no memory left to hold it, it is the caller's to do in place.
  std::size_t add() noexcept;
  // The threads that started.
  unsigned threads() const { return static_cast<unsigned>(threads_.size()); }
  // Waits for piece number piece (asked for in increasing order, each once) and says who is to
  // use it; throws the failure of a piece that failed on a thread.
  PieceState await(std::size_t piece);
  // The caller is done with the piece (and every one before it): its room goes back.
  void handBack(std::size_t piece);
  // No thread takes a piece from now on; those at work give theirs up where they wait.
  void stop() noexcept;

 private:
  friend class PieceRoom;
  enum class Stage : unsigned char { Waiting, Taken, Made, Failed, GivenUp };
  struct Piece {
    Stage stage = Stage::Waiting;
    std::size_t bytes = 0;  // the room it holds
    std::exception_ptr failure;
    bool outOfMemory = false;  // the failure is std::bad_alloc
  };

  void work(const PieceFormatterMaker& makeFormatter) noexcept;
  // Room for bytes, and for ahead more if it is there; gives how much was taken.
  std::size_t takeRoom(std::size_t piece, std::size_t bytes, std::size_t ahead);
  void finish(std::size_t piece, Stage stage, std::exception_ptr failure) noexcept;
  void stopAndJoin() noexcept;

  std::size_t mostBytes_;
  bool callerTakesUntaken_;
  std::vector<Piece> pieces_;  // grown only by add, and only under mutex_
  std::size_t added_ = 0;      // the pieces numbered so far (pieces_ may hold fewer)
  bool growing_ = false;
  std::size_t next_ = 0;         // the first piece no thread has taken
  std::size_t head_ = 0;         // the first piece not handed back
  std::size_t roomTaken_ = 0;    // bytes of room taken by pieces not handed back
  std::size_t running_ = 0;      // threads still taking pieces
  std::size_t roomWaiters_ = 0;  // threads waiting on room_ for room or for a piece
  bool stopping_ = false;
  bool memoryShort_ = false;      // a thread ran out of memory: every piece is done in place
  std::mutex mutex_;              // over everything above
  std::condition_variable made_;  // to the caller: a piece is made, failed or given up
  std::condition_variable room_;  // to the threads: room handed back, the head moved, stopping
  std::vector<std::thread> threads_;
};

}  // namespace merlix
