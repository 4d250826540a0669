// The output layer hands its bytes to the device in blocks: a write for each 64 KiB, not for
// each line or character, with every failure still reported for the bytes that failed and
// nothing written twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/output_buffer.h"
#include "shell/batch.h"
#include "shell/command_line.h"
#include "support/counting_files.h"
#include "support/fixed_clock.h"
#include "support/host_files.h"
#include "support/host_text.h"
#include "support/memory_printer.h"
#include "support/temp_database.h"
#include "support/temp_dir.h"
#include "support/worksheet_for.h"
#include "worksheet/worksheet.h"
#include "worksheet/worksheet_output.h"

namespace merlix {
namespace {

using testing::CountingFileSystem;

const FixedClock kClock{CalendarDate{1995, 3, 5}};

using merlix::testing::readFile;

// The lines of a long worksheet: n lines of 78 characters and their line ends.
std::string longLines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i)
    text += std::string(72, static_cast<char>('a' + i % 26)) + std::to_string(100000 + i) + "\r\n";
  return text;
}

void writeLongSheet(WorksheetOutput& out, int n) {
  openOutput(out);
  writeTitle(out, "T", "T");
  for (int i = 0; i < n; ++i)
    writeWorksheetLine(out, std::string(72, static_cast<char>('a' + i % 26)) + std::to_string(100000 + i));
  closeOutput(out);
}

// Counts the writes a stream's buffer is asked for.
class CountingBuffer : public std::stringbuf {
 public:
  int writes = 0;

 protected:
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    ++writes;
    return std::stringbuf::xsputn(bytes, count);
  }
};

struct SizeCase {
  const char* name;
  int lines;
};

const SizeCase kSizes[] = {{"OneLine", 1}, {"JustUnderABlock", 835}, {"ThreeBlocksAndABit", 2600}};

class FileBlocks : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FileBlocks, TheFileGetsOneWriteForEach64KiB) {
  testing::TempDir scratch{"merlix-blocks"};
  CountingFileSystem counting(testing::hostFiles());
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::File;
  settings.outputFilePath = scratch.dir() + "PRINT.DAT";
  const WorksheetDevices devices{.clock = kClock, .files = &counting};
  WorksheetOutput out{settings, devices};
  writeLongSheet(out, GetParam().lines);
  const std::string expected = "T\r\n" + longLines(GetParam().lines);
  EXPECT_EQ(readFile(settings.outputFilePath), expected);
  ASSERT_EQ(counting.appends.size(), (expected.size() + kOutputBlock - 1) / kOutputBlock);
  for (std::size_t i = 0; i + 1 < counting.appends.size(); ++i) EXPECT_EQ(counting.appends[i], kOutputBlock);
}

TEST_P(FileBlocks, TheStreamGetsOneWriteForEach64KiB) {
  CountingBuffer buffer;
  std::ostream stream(&buffer);
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::File;
  const WorksheetDevices devices{.clock = kClock, .fileStream = &stream};
  WorksheetOutput out{settings, devices};
  writeLongSheet(out, GetParam().lines);
  const std::string expected = "T\r\n" + longLines(GetParam().lines);
  EXPECT_EQ(buffer.str(), expected);
  EXPECT_EQ(buffer.writes, static_cast<int>((expected.size() + kOutputBlock - 1) / kOutputBlock));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileBlocks, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<SizeCase>& entry) { return entry.param.name; });

// Whatever pieces the bytes come in, small or of several blocks at once, the device gets them
// in the same 64 KiB blocks; a block that fails is gone, and nothing is sent twice.
TEST(OutputBuffer, BytesOfAnySizeGoOutInTheSameBlocks) {
  const std::vector<std::vector<std::size_t>> pieces = {
      {10}, {kOutputBlock}, {3 * kOutputBlock + 5}, {100, 3 * kOutputBlock}, {kOutputBlock - 1, 1, kOutputBlock + 1}};
  for (const std::vector<std::size_t>& sizes : pieces) {
    std::string whole;
    std::vector<std::string> sent;
    OutputBuffer buffer;
    buffer.send = [&](std::string_view bytes) { sent.emplace_back(bytes); };
    for (std::size_t size : sizes) {
      std::string piece(size, '\0');
      for (std::size_t i = 0; i < size; ++i) piece[i] = static_cast<char>('a' + (whole.size() + i) % 23);
      bufferBytes(buffer, piece);
      whole += piece;
    }
    flushBuffer(buffer);
    std::vector<std::string> expected;
    for (std::size_t at = 0; at < whole.size(); at += kOutputBlock) expected.push_back(whole.substr(at, kOutputBlock));
    EXPECT_EQ(sent, expected) << sizes.size() << " pieces, the first of " << sizes[0];
  }

  OutputBuffer failing;
  int sends = 0;
  failing.send = [&](std::string_view) {
    if (++sends == 2) fail(kDiskFull, "full");
  };
  EXPECT_EQ(testing::errorOf([&] { bufferBytes(failing, std::string(3 * kOutputBlock, 'x')); }), kDiskFull);
  flushBuffer(failing);
  EXPECT_EQ(sends, 2);
}

// A full disk in the middle of the second block: the first block is in the file, the second
// as far as it went, the error is the file's, and nothing is written again afterwards.
TEST(FileBlocks, AFailedBlockIsReportedAndNeverWrittenAgain) {
  testing::TempDir scratch{"merlix-blocks"};
  CountingFileSystem counting(testing::hostFiles());
  counting.failingAppend = 2;
  counting.failingAppendTakes = 1000;
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::File;
  settings.outputFilePath = scratch.dir() + "PRINT.DAT";
  const WorksheetDevices devices{.clock = kClock, .files = &counting};
  WorksheetOutput out{settings, devices};
  int error = 0;
  try {
    writeLongSheet(out, 2600);
  } catch (const MerlixError& failure) {
    error = failure.number;
  }
  EXPECT_EQ(error, kDiskFull);
  sendWrittenBytes(out);
  EXPECT_EQ(counting.appends.size(), 2u);
  const std::string whole = "T\r\n" + longLines(2600);
  EXPECT_EQ(readFile(settings.outputFilePath), whole.substr(0, kOutputBlock + 1000));
}

// The printer gets the title with the start of the job, then each block of lines as a whole;
// a failure in the middle of a block retries from the first byte the printer did not take.
TEST(PrinterBlocks, ABlockOfLinesIsOneWriteAndARetryGoesOnWhereItStopped) {
  auto print = [](MemoryPrinter& printer, int* traps) {
    WorksheetSettings settings;
    settings.outputTarget = OutputTarget::Printer;
    WorksheetDevices devices{.clock = kClock, .printer = &printer, .printerTrap = [traps](int) { ++*traps; }};
    WorksheetOutput out{settings, devices};
    openOutput(out);
    writeTitle(out, "T", "T");
    for (int block = 0; block < 3; ++block) {
      startBlock(out, 7);
      for (int i = 0; i < 7; ++i) writeWorksheetLine(out, std::string(70, static_cast<char>('a' + block)));
    }
    closeOutput(out);
  };
  MemoryPrinter clean;
  int noTraps = 0;
  print(clean, &noTraps);
  // The title with the top margin, then each block as the next one begins (the last with the
  // end of the job).
  EXPECT_EQ(clean.writeCalls, 1 + 3);

  MemoryPrinter failing;
  failing.writeFailures = {0, 27, 0, 24};
  failing.acceptBeforeFailure = 100;
  int traps = 0;
  print(failing, &traps);
  EXPECT_EQ(traps, 2);
  EXPECT_EQ(failing.writeCalls, clean.writeCalls + 2);
  EXPECT_EQ(failing.bytes, clean.bytes);
}

// A worksheet that fails half-way (a link below 1) has written its lines before the failure.
// The printer, which cannot take them back, is still handed them all, up to the last line
// before the failed read, as when every line was written at once; the File target's output
// holds nothing of the failed worksheet.
TEST(FileBlocks, TheLinesBeforeAFailureReachOnlyThePrinter) {
  const testing::TempDatabase built(R"(
person 1
  name Al /Ash/
  sex M
person 2
  name Bea /Birch/
person 3
  name Cy /Ash/
  sex M
  set nextSibling -1
family 1
  husband 1
  wife 2
  children 3
)");
  WorksheetSettings settings;
  settings.printer.leftMargin = 0;
  IndividualRecord individual;
  MarriageRecord marriage;
  auto errorOf = [&](const WorksheetDevices& devices) {
    try {
      writeWorksheet(testing::openedDatabase(built.dir), 1, individual, marriage, settings, devices);
    } catch (const MerlixError& failure) {
      return failure.number;
    }
    return 0;
  };
  settings.outputTarget = OutputTarget::Printer;
  MemoryPrinter printer;
  EXPECT_EQ(errorOf(WorksheetDevices{.clock = kClock, .printer = &printer}), kBadRecordNumber);
  // The head and the spouse's block are written; the child chain fails before the child's.
  const std::string& written = printer.bytes;
  const std::string none = " ___ ____ _____ at ____________, ____________, ____________\r\n";
  std::string spouseBlock = "\r\nMarriage date:";
  spouseBlock.append(none).append("Spouse: Bea BIRCH\r\n  Birth:").append(none).append("  Christening:");
  spouseBlock.append(none).append("  Death:").append(none).append("  Burial:").append(none);
  EXPECT_NE(written.find(std::string(30, ' ').append("Worksheet for Al ASH\r\n")), std::string::npos) << written;
  ASSERT_GT(written.size(), spouseBlock.size());
  EXPECT_EQ(written.substr(written.size() - spouseBlock.size()), spouseBlock) << written;

  settings.outputTarget = OutputTarget::File;
  std::ostringstream stream;
  EXPECT_EQ(errorOf(WorksheetDevices{.clock = kClock, .fileStream = &stream}), kBadRecordNumber);
  EXPECT_EQ(stream.str(), "");
}

CommandLine commandLine(std::vector<std::string> words) {
  std::vector<char*> argv;
  argv.reserve(words.size());
  for (std::string& word : words) argv.push_back(word.data());
  return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// A batch run opens its output once: one check that it is no database file, whatever the
// number of worksheets, and the worksheets' bytes in 64 KiB blocks over the whole run; the
// database directory is listed once.
TEST(BatchBlocks, TheOutputIsOpenedCheckedAndWrittenOnceForTheRun) {
  std::string description;
  for (int i = 1; i <= 60; ++i)
    description += "person " + std::to_string(i) + "\n  name Ann" + std::to_string(i) + " /Bell/\n";
  const testing::TempDatabase built(description);
  testing::TempDir scratch{"merlix-blocks"};
  auto run = [&](const std::string& rins, const std::string& output) {
    CountingFileSystem counting(testing::hostFiles());
    const int status = runBatch(commandLine({"merlix", built.dir, "--rin", rins, "--output", output}), counting);
    EXPECT_EQ(status, 0);
    return counting;
  };
  const CountingFileSystem one = run("1", scratch.dir() + "one.txt");
  const CountingFileSystem many = run("1-60,1-60,1-60,1-60,1-60,1-60,1-60,1-60", scratch.dir() + "many.txt");
  EXPECT_EQ(many.listings(), one.listings());
  // The database directory, there as typed, listed once for the run: for the spellings of its
  // files, MERLIX.CFG and every check of a destination against them.
  EXPECT_EQ(one.listings(), 1);
  const std::size_t bytes = readFile(scratch.dir() + "many.txt").size();
  ASSERT_GT(bytes, kOutputBlock);
  EXPECT_EQ(many.appends.size(), (bytes + kOutputBlock - 1) / kOutputBlock);
  EXPECT_EQ(std::accumulate(many.appends.begin(), many.appends.end(), std::size_t{0}), bytes);
  for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"}) EXPECT_EQ(many.opensOf(name), 1) << name;
}

// A run into one single output: a worksheet that fails leaves the output with the whole
// worksheets before it, whether its own bytes were still waiting or some had gone to the file
// with the first block; a full disk in a block cuts the file back to its last whole worksheet.
struct SingleOutputFailureCase {
  const char* name;
  int sheetsBefore;   // whole worksheets before the failure; 0: enough to end just before a block
  bool damagedLast;   // RIN 1, whose child chain fails half way, comes last
  int failingAppend;  // the append that meets a full disk, 0 for none
};

const SingleOutputFailureCase kSingleOutputFailures[] = {{"FailedWorksheetStillWaiting", 3, true, 0},
                                                         {"FailedWorksheetPartlySent", 0, true, 0},
                                                         {"FullDiskInTheSecondBlock", 400, false, 2}};

class SingleOutputFailures : public ::testing::TestWithParam<SingleOutputFailureCase> {};

TEST_P(SingleOutputFailures, TheOutputKeepsOnlyWholeWorksheets) {
  const testing::TempDatabase built(R"(
person 1
  name Al /Ash/
  sex M
person 2
  name Bea /Birch/
person 3
  name Cy /Ash/
  sex M
  set nextSibling -1
person 4
  name Dee /Dale/
person 5
  name Deeanne /Dale/
family 1
  husband 1
  wife 2
  children 3
)");
  testing::TempDir scratch{"merlix-blocks"};
  auto sheetOf = [&](const char* rin) {
    CountingFileSystem plain(testing::hostFiles());
    const std::string path = scratch.dir() + "rin" + rin + ".txt";
    EXPECT_EQ(runBatch(commandLine({"merlix", built.dir, "--rin", rin, "--output", path}), plain), 0);
    return readFile(path);
  };
  const std::string shorter = sheetOf("4");
  const std::string longer = sheetOf("5");
  ASSERT_LT(shorter.size(), longer.size());

  const SingleOutputFailureCase& failure = GetParam();
  std::size_t shorterCount = static_cast<std::size_t>(failure.sheetsBefore);
  std::size_t longerCount = 0;
  if (failure.sheetsBefore == 0) {
    // Worksheets up to 40 bytes before the end of the first block: the title of the damaged
    // worksheet goes to the file with that block.
    for (shorterCount = 0;; ++longerCount) {
      ASSERT_LT(longerCount * longer.size(), kOutputBlock);
      shorterCount = (kOutputBlock - 1 - longerCount * longer.size()) / shorter.size();
      if (shorterCount * shorter.size() + longerCount * longer.size() >= kOutputBlock - 40) break;
    }
  }
  std::string rins;
  std::string whole = "earlier worksheets\r\n";
  const std::string output = scratch.dir() + "sheets.txt";
  std::ofstream(output, std::ios::binary) << whole;
  for (std::size_t i = 0; i < shorterCount + longerCount; ++i) {
    rins.append(i == 0 ? "" : ",").append(i < shorterCount ? "4" : "5");
    // A full disk keeps the worksheets of the blocks that went whole.
    const std::string& sheet = i < shorterCount ? shorter : longer;
    if (failure.failingAppend == 0 ||
        whole.size() + sheet.size() <= 18 + 2 + static_cast<std::size_t>(failure.failingAppend) * kOutputBlock)
      whole.append(sheet);
  }
  if (failure.damagedLast) rins.append(",1");
  CountingFileSystem counting(testing::hostFiles());
  counting.failingAppend = failure.failingAppend;
  counting.failingAppendTakes = 1000;
  EXPECT_EQ(runBatch(commandLine({"merlix", built.dir, "--rin", rins, "--output", output}), counting), 1);
  const std::string written = readFile(output);
  EXPECT_EQ(written.size(), whole.size());
  EXPECT_EQ(written, whole);
}

INSTANTIATE_TEST_SUITE_P(Runs, SingleOutputFailures, ::testing::ValuesIn(kSingleOutputFailures),
                         [](const ::testing::TestParamInfo<SingleOutputFailureCase>& entry) {
                           return entry.param.name;
                         });

}  // namespace
}  // namespace merlix
