// The export formatted on several threads gives the bytes, the blocks, the count of links left
// out and the failures of the export on one thread.
#include "gedcom/gedcom_stretches.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <thread>

#include "database/database_reading.h"
#include "database/records.h"
#include "gedcom/gedcom_export.h"
#include "support/exported_gedcom.h"
#include "support/host_files.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

using Exported = testing::ExportedGedcom;

constexpr GedcomThreads kOneThread{.fromRecords = std::numeric_limits<std::size_t>::max()};

Exported exportOf(const std::string& dir, const GedcomThreads& threads,
                  const std::optional<std::vector<std::int32_t>>& selection = {}) {
  return testing::exportedGedcom(dir, {"9.9", {2026, 12, 21}, "A", "x.ged"}, selection, threads);
}

// A family tree with some of everything: names and places looked up in many records, notes of
// several records with empty and long lines, children out of order, damaged links. Enough of
// it to fill several 64 KiB blocks.
std::string largeTree(int people, int damaged = 0) {
  std::string text;
  const std::string longLine(300, 'x');
  for (int rin = 1; rin <= people; ++rin) {
    const std::string n = std::to_string(rin);
    text += "person " + n + "\n name Given" + std::to_string(rin % 37) + " Mid /Surname" + std::to_string(rin % 53) +
            "/ Jr\n sex " + (rin % 2 ? "M" : "F") + "\n id ID" + n + "\n birth " + std::to_string(1 + rin % 28) +
            " MAR " + std::to_string(1700 + rin % 200) + " @ Town" + std::to_string(rin % 41) + ", , Ohio\n";
    if (rin % 3 == 0) text += " death ABT 1890 @ City" + std::to_string(rin % 11) + "\n";
    if (rin % 4 != 1) text += " note Line one of " + n + "\n note\n note " + longLine + "\n note @ the end\n";
    if (rin % 29 == 0) text += " set parentsMarriage 9999\n";
    if (rin == damaged) text += " set given1 -1\n";  // no name record at all
  }
  for (int f = 1; 3 * f + 2 <= people; ++f) {
    text += "family " + std::to_string(f) + "\n husband " + std::to_string(3 * f - 2) + "\n wife " +
            std::to_string(3 * f - 1) + "\n children " + std::to_string(3 * f + 2) + " " + std::to_string(3 * f) +
            "\n marriage " + std::to_string(1750 + f % 90) + " @ Chapel" + std::to_string(f % 7) + "\n";
  }
  return text;
}

struct ThreadsCase {
  const char* name;
  GedcomThreads threads;
  bool withSelection = false;
  bool withoutNotesFile = false;  // a file missing: its reads fail alike on every thread
};

class GedcomOnThreads : public ::testing::TestWithParam<ThreadsCase> {};

TEST_P(GedcomOnThreads, GivesTheBytesOfOneThread) {
  const testing::TempDatabase db(largeTree(900));
  if (GetParam().withoutNotesFile) std::filesystem::remove(db.dir + "NOTES2.DAT");
  std::optional<std::vector<std::int32_t>> selection;
  if (GetParam().withSelection) selection = std::vector<std::int32_t>{5, 4, 200, 201, 202, 7, 7, 9999, 150};
  const Exported alone = exportOf(db.dir, kOneThread, selection);
  ASSERT_FALSE(alone.failure);
  ASSERT_GT(alone.blocks.size(), GetParam().withSelection ? 0u : 2u);
  const Exported threaded = exportOf(db.dir, GetParam().threads, selection);
  ASSERT_FALSE(threaded.failure);
  EXPECT_EQ(threaded.text, alone.text);
  EXPECT_EQ(threaded.blocks, alone.blocks);
  EXPECT_EQ(threaded.leftOut, alone.leftOut);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GedcomOnThreads,
    ::testing::Values(ThreadsCase{"TwoWorkersStretchesOfOne", {.fromRecords = 1, .workers = 2, .stretchRecords = 1}},
                      ThreadsCase{"FiveWorkersStretchesOfSeven", {.fromRecords = 1, .workers = 5, .stretchRecords = 7}},
                      ThreadsCase{"OneStretchForAll", {.fromRecords = 1, .workers = 3, .stretchRecords = 100000}},
                      ThreadsCase{"TheDefaults", {.fromRecords = 1}},
                      // One worker: the calling thread formats every third stretch itself.
                      ThreadsCase{"OneWorkerAndTheCaller", {.fromRecords = 1, .workers = 1, .stretchRecords = 3}},
                      ThreadsCase{"OneWorkerSelection", {.fromRecords = 1, .workers = 1, .stretchRecords = 1}, true},
                      ThreadsCase{"ASelection", {.fromRecords = 1, .workers = 3, .stretchRecords = 2}, true},
                      ThreadsCase{"NoNotesFile", {.fromRecords = 1, .workers = 3, .stretchRecords = 5}, false, true}),
    [](const ::testing::TestParamInfo<ThreadsCase>& param) { return std::string(param.param.name); });

// A damaged name link in the middle of the file fails in a worker's stretch; the failure goes up with its
// number and detail, after the same bytes as on one thread.
// A record whose name link names no record (a negative one) is written without that text, on
// every thread alike, and the link is counted.
TEST(GedcomOnThreads, ADamagedRecordInAWorkersStretchIsWrittenAsOnOneThread) {
  const testing::TempDatabase db(largeTree(900, 850));
  const Exported alone = exportOf(db.dir, kOneThread);
  ASSERT_FALSE(alone.failure);
  ASSERT_GT(alone.blocks.size(), 2u);
  EXPECT_EQ(alone.leftOut, exportOf(testing::TempDatabase(largeTree(900)).dir, kOneThread).leftOut + 1);
  for (const GedcomThreads& threads : {GedcomThreads{.fromRecords = 1, .workers = 4, .stretchRecords = 3},
                                       GedcomThreads{.fromRecords = 1, .workers = 2, .stretchRecords = 100000}}) {
    const Exported threaded = exportOf(db.dir, threads);
    ASSERT_FALSE(threaded.failure);
    EXPECT_EQ(threaded.leftOut, alone.leftOut);
    EXPECT_EQ(threaded.text, alone.text);
    EXPECT_EQ(threaded.blocks, alone.blocks);
  }
}

// A device that fails part way ends the workers, and the failure of the device goes up.
TEST(GedcomOnThreads, AFailingDeviceEndsTheWorkers) {
  const testing::TempDatabase db(largeTree(900));
  Database database = testing::hostDatabase(db.dir);
  readRecordCounts(database);
  const DatabaseReading reading(database);
  OutputBuffer buffer;
  int sends = 0;
  buffer.send = [&](std::string_view) {
    if (++sends == 2) fail(kDiskFull, "full");
  };
  const int error = testing::errorOf([&] {
    writeGedcom(database, {"9.9", {2026, 12, 21}, "A", "x.ged"}, std::nullopt, buffer,
                {.fromRecords = 1, .workers = 3, .stretchRecords = 4});
  });
  EXPECT_EQ(error, kDiskFull);
  EXPECT_EQ(sends, 2);
}

}  // namespace
}  // namespace merlix

namespace merlix {
namespace {

// Stretch s is its number's letter, s * 3000 times (some over a block); stretch 37 fails after
// half of its bytes.
StretchFormatterMaker lettersFailingAt37() {
  return [](OutputBuffer& out) -> StretchFormatter {
    return [&out](std::size_t stretch) {
      const std::string bytes(stretch * 3000, static_cast<char>('a' + stretch % 26));
      bufferBytes(out, std::string_view(bytes).substr(0, bytes.size() / 2));
      if (stretch == 37) fail(kBadRecordNumber, "stretch 37");
      bufferBytes(out, std::string_view(bytes).substr(bytes.size() / 2));
    };
  };
}

struct StretchRun {
  std::string sent;
  int failure = 0;
};

StretchRun stretchRun(unsigned workers, const ThreadStarter& start = {}, std::size_t ownEvery = 0) {
  StretchRun run;
  OutputBuffer out;
  out.send = [&run](std::string_view bytes) { run.sent.append(bytes); };
  run.failure =
      testing::errorOf([&] { writeStretchesOnThreads(60, workers, lettersFailingAt37(), out, start, ownEvery); });
  flushBuffer(out);
  return run;
}

// A stretch that fails on a thread goes up as on one: the stretches before it and its own bytes
// made before the failure are sent, and nothing after it; so too when no thread starts.
TEST(GedcomStretches, AFailureInAWorkersStretchGoesUpAsOnOneThread) {
  const StretchRun alone = stretchRun(0);
  ASSERT_EQ(alone.failure, kBadRecordNumber);
  ASSERT_GT(alone.sent.size(), 37u * 3000 / 2);
  const ThreadStarter none = [](std::function<void()>) -> std::thread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  // With the calling thread formatting some of the stretches, the failing one a worker's or its
  // own (37 is a multiple of 37).
  for (const StretchRun& run : {stretchRun(4), stretchRun(1), stretchRun(3, none), stretchRun(1, {}, 3),
                                stretchRun(2, {}, 37), stretchRun(1, none, 2)}) {
    EXPECT_EQ(run.failure, alone.failure);
    EXPECT_EQ(run.sent, alone.sent);
  }
}

}  // namespace
}  // namespace merlix
