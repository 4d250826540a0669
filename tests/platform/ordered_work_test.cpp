// The ordered work hands back every piece in order, as the caller would have made it, within
// its bound of bytes, whatever the threads do: start or not, fail, run out of memory or stop.
#include "platform/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/error.h"
#include "platform/side_thread.h"

namespace merlix {
namespace {

// A piece's bytes: its number, as many times as it is long.
std::string madeOf(std::size_t piece, std::size_t length) {
  return std::string(length, static_cast<char>('a' + piece % 26));
}

struct Pieces {
  std::vector<std::string> made;
  std::atomic<std::size_t> held{0};  // room taken and not handed back
  std::atomic<std::size_t> mostTaken{0};
  std::atomic<std::size_t> started{0};
};

// A formatter that makes each piece in steps of step bytes, taking room for each.
PieceFormatterMaker makerOf(Pieces& pieces, std::size_t (*lengthOf)(std::size_t), std::size_t step) {
  return [&pieces, lengthOf, step]() -> PieceFormatter {
    return [&pieces, lengthOf, step](std::size_t piece, PieceRoom& room) {
      ++pieces.started;
      std::string& made = pieces.made[piece];
      const std::size_t length = lengthOf(piece);
      try {
        while (made.size() < length) {
          const std::size_t more = std::min(step, length - made.size());
          room.take(more);
          const std::size_t now = pieces.held += more;
          for (std::size_t most = pieces.mostTaken; now > most && !pieces.mostTaken.compare_exchange_weak(most, now);) {
          }
          made += madeOf(piece, more);
        }
      } catch (...) {
        pieces.held -= made.size();
        made.clear();
        throw;
      }
    };
  };
}

// Takes every piece in order: the ready ones as made, the others made in place.
std::vector<std::string> takeAll(OrderedWork& work, Pieces& pieces, std::size_t (*lengthOf)(std::size_t)) {
  std::vector<std::string> got;
  for (std::size_t piece = 0; piece < pieces.made.size(); ++piece) {
    if (work.await(piece) == PieceState::Ready) {
      got.push_back(pieces.made[piece]);
      pieces.held -= pieces.made[piece].size();
    } else {
      EXPECT_TRUE(pieces.made[piece].empty()) << piece;
      got.push_back(madeOf(piece, lengthOf(piece)));
    }
    pieces.made[piece].clear();
    work.handBack(piece);
  }
  return got;
}

std::vector<std::string> expected(std::size_t count, std::size_t (*lengthOf)(std::size_t)) {
  std::vector<std::string> all;
  for (std::size_t piece = 0; piece < count; ++piece) all.push_back(madeOf(piece, lengthOf(piece)));
  return all;
}

std::size_t smallPieces(std::size_t piece) { return 100 + piece % 7 * 50; }
// Every tenth piece larger than the bound of the cases below.
std::size_t someHuge(std::size_t piece) { return piece % 10 == 3 ? 5000 : 300 + piece % 5; }

struct WorkCase {
  const char* name;
  unsigned threads;
  std::size_t mostBytes;
  std::size_t (*lengthOf)(std::size_t);
  std::size_t step;
};

class OrderedWorkCases : public ::testing::TestWithParam<WorkCase> {};

TEST_P(OrderedWorkCases, HandsBackEveryPieceInOrderWithinTheBound) {
  const WorkCase& c = GetParam();
  Pieces pieces;
  pieces.made.resize(400);
  OrderedWork work({.pieces = pieces.made.size(), .threads = c.threads, .mostBytes = c.mostBytes, .start = {}},
                   makerOf(pieces, c.lengthOf, c.step));
  EXPECT_EQ(work.threads(), c.threads);
  EXPECT_EQ(takeAll(work, pieces, c.lengthOf), expected(pieces.made.size(), c.lengthOf));
  EXPECT_LE(pieces.mostTaken.load(), c.mostBytes);
}

// The same with the pieces added as the work runs, a few ahead of the one taken, as a caller does
// that learns of its pieces one at a time; the threads start before the first is added.
TEST_P(OrderedWorkCases, HandsBackEveryPieceAddedWhileItRunsInOrderWithinTheBound) {
  const WorkCase& c = GetParam();
  Pieces pieces;
  pieces.made.resize(400);
  OrderedWork work({.pieces = 0, .threads = c.threads, .mostBytes = c.mostBytes, .start = {}, .growing = true},
                   makerOf(pieces, c.lengthOf, c.step));
  EXPECT_EQ(work.threads(), c.threads);
  constexpr std::size_t kAhead = 5;
  std::size_t added = 0;
  std::vector<std::string> got;
  for (std::size_t piece = 0; piece < pieces.made.size(); ++piece) {
    while (added < pieces.made.size() && added < piece + kAhead) EXPECT_EQ(work.add(), added++);
    if (work.await(piece) == PieceState::Ready) {
      got.push_back(pieces.made[piece]);
      pieces.held -= pieces.made[piece].size();
    } else {
      EXPECT_TRUE(pieces.made[piece].empty()) << piece;
      got.push_back(madeOf(piece, c.lengthOf(piece)));
    }
    pieces.made[piece].clear();
    work.handBack(piece);
  }
  EXPECT_EQ(got, expected(pieces.made.size(), c.lengthOf));
  EXPECT_LE(pieces.mostTaken.load(), c.mostBytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, OrderedWorkCases,
                         ::testing::Values(WorkCase{"NoThread", 0, kMostBytesAhead, smallPieces, 64},
                                           WorkCase{"OneThread", 1, kMostBytesAhead, smallPieces, 64},
                                           WorkCase{"SixThreadsRoomy", 6, kMostBytesAhead, smallPieces, 1000},
                                           WorkCase{"SixThreadsTight", 6, 1024, smallPieces, 64},
                                           WorkCase{"PiecesLargerThanTheBound", 4, 2048, someHuge, 256},
                                           WorkCase{"BoundOfOneStep", 3, 64, smallPieces, 64}),
                         [](const auto& param) { return std::string(param.param.name); });

// A thread that cannot be started is a run without it: the two that did start do the work,
// and the program goes on (a thread started and then lost would end it).
TEST(OrderedWork, AThreadThatCannotBeStartedIsARunWithoutIt) {
  int starts = 0;
  const ThreadStarter failThird = [&starts](std::function<void()> work) {
    if (++starts == 3) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return startSideThread(std::move(work));
  };
  Pieces pieces;
  pieces.made.resize(200);
  OrderedWork work({.pieces = pieces.made.size(), .threads = 5, .mostBytes = kMostBytesAhead, .start = failThird},
                   makerOf(pieces, smallPieces, 64));
  EXPECT_EQ(starts, 3);
  EXPECT_EQ(work.threads(), 2u);
  EXPECT_EQ(takeAll(work, pieces, smallPieces), expected(pieces.made.size(), smallPieces));
  EXPECT_GT(pieces.started.load(), 0u);
}

TEST(OrderedWork, WithNoThreadAtAllEveryPieceIsMadeInPlace) {
  const ThreadStarter none = [](std::function<void()>) -> std::thread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  Pieces pieces;
  pieces.made.resize(20);
  OrderedWork work({.pieces = pieces.made.size(), .threads = 4, .mostBytes = kMostBytesAhead, .start = none},
                   makerOf(pieces, smallPieces, 64));
  EXPECT_EQ(work.threads(), 0u);
  for (std::size_t piece = 0; piece < pieces.made.size(); ++piece) {
    EXPECT_EQ(work.await(piece), PieceState::InPlace);
    work.handBack(piece);
  }
  EXPECT_EQ(pieces.started.load(), 0u);
}

// A caller that takes the pieces no thread has taken does them in place at once, and a thread
// never makes one of them; the pieces come back in order all the same.
TEST(OrderedWork, TheCallerTakesAPieceNoThreadHasTaken) {
  std::atomic<bool> open{false};
  const ThreadStarter held = [&open](std::function<void()> work) {
    return startSideThread([&open, work = std::move(work)] {
      while (!open) std::this_thread::yield();
      work();
    });
  };
  Pieces pieces;
  pieces.made.resize(60);
  OrderedWork work({.pieces = pieces.made.size(),
                    .threads = 2,
                    .mostBytes = kMostBytesAhead,
                    .start = held,
                    .callerTakesUntaken = true},
                   makerOf(pieces, smallPieces, 64));
  for (std::size_t piece = 0; piece < 3; ++piece) {
    EXPECT_EQ(work.await(piece), PieceState::InPlace) << piece;
    work.handBack(piece);
  }
  open = true;
  std::vector<std::string> got;
  for (std::size_t piece = 0; piece < 3; ++piece) got.push_back(madeOf(piece, smallPieces(piece)));
  for (std::size_t piece = 3; piece < pieces.made.size(); ++piece) {
    if (work.await(piece) == PieceState::Ready) {
      got.push_back(pieces.made[piece]);
    } else {
      EXPECT_TRUE(pieces.made[piece].empty()) << piece;
      got.push_back(madeOf(piece, smallPieces(piece)));
    }
    pieces.made[piece].clear();
    work.handBack(piece);
  }
  EXPECT_EQ(got, expected(pieces.made.size(), smallPieces));
  for (std::size_t piece = 0; piece < 3; ++piece) EXPECT_TRUE(pieces.made[piece].empty()) << piece;
}

// A piece that fails fails at its place: those before it are handed back made, the failure is
// the piece's own, and the pieces after it are there still.
TEST(OrderedWork, APieceFailsAtItsPlace) {
  std::vector<std::string> made(50);
  OrderedWork work({.pieces = made.size(), .threads = 4, .mostBytes = kMostBytesAhead, .start = {}},
                   [&made]() -> PieceFormatter {
                     return [&made](std::size_t piece, PieceRoom& room) {
                       room.take(10);
                       if (piece == 17) fail(kBadRecordNumber, "piece 17");
                       made[piece] = madeOf(piece, 10);
                     };
                   });
  for (std::size_t piece = 0; piece < 17; ++piece) {
    ASSERT_EQ(work.await(piece), PieceState::Ready);
    EXPECT_EQ(made[piece], madeOf(piece, 10));
    work.handBack(piece);
  }
  try {
    work.await(17);
    FAIL() << "piece 17 did not fail";
  } catch (const MerlixError& error) {
    EXPECT_EQ(error.number, kBadRecordNumber);
    EXPECT_EQ(error.detail, "piece 17");
  }
  work.handBack(17);
  EXPECT_EQ(work.await(18), PieceState::Ready);
}

// A thread that runs out of memory ends the threads: that piece and every one after it is the
// caller's, and what the caller makes is all there.
TEST(OrderedWork, AThreadOutOfMemoryLeavesTheRestToTheCaller) {
  std::vector<std::string> made(300);
  OrderedWork work({.pieces = made.size(), .threads = 3, .mostBytes = kMostBytesAhead, .start = {}},
                   [&made]() -> PieceFormatter {
                     return [&made](std::size_t piece, PieceRoom& room) {
                       room.take(10);
                       if (piece == 40) throw std::bad_alloc();
                       made[piece] = madeOf(piece, 10);
                     };
                   });
  for (std::size_t piece = 0; piece < made.size(); ++piece) {
    const PieceState state = work.await(piece);
    EXPECT_EQ(state, piece < 40 ? PieceState::Ready : PieceState::InPlace) << piece;
    work.handBack(piece);
  }
}

// A growing work whose threads have taken every piece added waits for the next, and one that
// ends then, with pieces still to come, ends at once.
TEST(OrderedWork, AGrowingWorkWaitsForItsNextPieceAndEndsWithoutIt) {
  std::vector<std::string> made(3);
  std::atomic<int> formatted{0};
  {
    OrderedWork work({.pieces = 0, .threads = 2, .mostBytes = kMostBytesAhead, .start = {}, .growing = true},
                     [&]() -> PieceFormatter {
                       return [&](std::size_t piece, PieceRoom& room) {
                         room.take(10);
                         made[piece] = madeOf(piece, 10);
                         ++formatted;
                       };
                     });
    ASSERT_EQ(work.threads(), 2u);
    for (std::size_t piece = 0; piece < 2; ++piece) {
      ASSERT_EQ(work.add(), piece);
      ASSERT_EQ(work.await(piece), PieceState::Ready);
      EXPECT_EQ(made[piece], madeOf(piece, 10));
      work.handBack(piece);
    }
  }
  EXPECT_EQ(formatted.load(), 2);
}

// A caller that ends early does not wait for the pieces ahead: the threads waiting for room
// give their pieces up, and no thread takes another.
TEST(OrderedWork, ACallerThatEndsEarlyDoesNotWaitForThePiecesAhead) {
  Pieces pieces;
  pieces.made.resize(5000);
  {
    OrderedWork work({.pieces = pieces.made.size(), .threads = 4, .mostBytes = 2048, .start = {}},
                     makerOf(pieces, smallPieces, 64));
    ASSERT_EQ(work.await(0), PieceState::Ready);
    work.stop();
  }
  EXPECT_LT(pieces.started.load(), 100u);
}

}  // namespace
}  // namespace merlix
