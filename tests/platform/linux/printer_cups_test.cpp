// The CUPS printer against a real scheduler of the tests' own.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "platform/error.h"
#include "platform/linux/cups_printer.h"
#include "support/pdf_reading.h"
#include "support/printed_stream.h"
#include "support/private_cupsd.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

using merlix::testing::errorOf;

// Only Automatic looks at the queue's make and model: "Local Raw Printer" in either case, or no
// text at all, gives the raw stream, and the two driver models give a PDF. An explicit Raw or Pdf
// wins even against a model that points the other way.
TEST(CupsJobFormat, ARawQueueGetsTheStreamAnyOtherThePdfUnlessTold) {
  const struct {
    PrintFormat asked;
    const char* makeAndModel;
    PrintFormat format;
  } cases[] = {
      {PrintFormat::Automatic, "Local Raw Printer", PrintFormat::Raw},
      {PrintFormat::Automatic, "local raw printer", PrintFormat::Raw},
      {PrintFormat::Automatic, "", PrintFormat::Raw},  // a queue that does not say: as before
      {PrintFormat::Automatic, "HP LaserJet Series PCL 4/5", PrintFormat::Pdf},
      {PrintFormat::Automatic, "HP LaserJet M404 - IPP Everywhere", PrintFormat::Pdf},
      {PrintFormat::Raw, "HP LaserJet Series PCL 4/5", PrintFormat::Raw},
      {PrintFormat::Pdf, "Local Raw Printer", PrintFormat::Pdf},
  };
  for (const auto& c : cases) EXPECT_EQ(cupsJobFormat(c.asked, c.makeAndModel), c.format) << c.makeAndModel;
}

// Every byte value, the printer control codes among them, in a worksheet-like stream.
std::string awkwardBytes() {
  std::string bytes =
      "\x1b\x0f"
      "Title line\r\n\r\n";
  // Includes the zero byte, so the job has to travel by length and not as a C string. The whole
  // comes to 16 + 256 + 6 = 278 bytes.
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  bytes += "\r\n\x12\x0c\r\n";
  return bytes;
}

// Sends one job from start to finish. An ASSERT leaves only this helper, so after a short write
// the job is not finished and the calling test goes on to its own checks.
void printJob(Printer& printer, std::string_view title, std::string_view bytes) {
  printer.startJob(title);
  // In pieces, as the output layer hands them over.
  for (std::size_t at = 0; at < bytes.size(); at += 100) {
    // substr stops at the end of the text, so the 278 bytes of awkwardBytes go as 100, 100 and 78.
    std::string_view piece = bytes.substr(at, 100);
    std::size_t done = 0;
    printer.write(piece, done);
    ASSERT_EQ(done, piece.size());
  }
  printer.finishJob();
}

// One scheduler serves the whole suite, and every test that needs a queue names its own. The job
// counts and captured bytes of one test therefore stay apart from those of the others; a new test
// needs a new queue name.
class PrinterCups : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A default printer named in the environment would stand in for the scheduler's default.
    ::unsetenv("LPDEST");
    ::unsetenv("PRINTER");
    // A failed start is kept in the object and not reported here, so that SetUp can skip each test
    // with the reason.
    cupsd_ = new PrivateCupsd(startPrivateCupsd());
  }
  static void TearDownTestSuite() {
    stopPrivateCupsd(*cupsd_);
    delete cupsd_;
    cupsd_ = nullptr;
  }
  // A skip raised here also keeps the test body from running, so no test touches a scheduler that
  // did not start.
  void SetUp() override {
    if (!cupsd_->failure.empty()) GTEST_SKIP() << "private cupsd not available: " << cupsd_->failure;
  }

  // A fresh queue for the test, and the file its jobs arrive in.
  std::string queue(const std::string& name) {
    std::string capture = addCaptureQueue(*cupsd_, name);
    // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. After a
    // failure the test goes on with an empty capture path.
    EXPECT_FALSE(capture.empty()) << "lpadmin failed: " << cupsdLog(*cupsd_);
    return capture;
  }
  int tool(const std::string& name, const std::string& queue) { return runCupsTool(*cupsd_, name, {queue}); }
  // The scheduler delivers jobs on its own time, so the queue must fall idle before the capture is
  // read. The text returned is everything in the file, from all jobs since it was made or last
  // removed.
  std::string arrived(const std::string& queue, const std::string& capture) {
    EXPECT_TRUE(waitForQueueIdle(queue)) << cupsdLog(*cupsd_);
    return readWholeFile(capture);
  }

  // Static because gtest makes a new fixture object for each test. SetUpTestSuite creates the
  // scheduler and TearDownTestSuite stops and deletes it.
  static PrivateCupsd* cupsd_;
};

PrivateCupsd* PrinterCups::cupsd_ = nullptr;

TEST_F(PrinterCups, JobsArriveRawByteForByteOneJobEach) {
  std::string capture = queue("raw");
  CupsPrinter printer("raw");
  const std::string first = awkwardBytes();
  const std::string second = "second worksheet\r\n\x0c\r\n";
  // A name from the database in the DOS code page (0x81 is u with diaeresis).
  printJob(printer, "          M\x81ller, Hans          ", first);
  printJob(printer, "Second", second);
  // Both jobs land in the same capture in the order sent, so equality with the joined text also
  // rules out banners, conversions and lost bytes.
  EXPECT_EQ(arrived("raw", capture), first + second);
  EXPECT_EQ(completedJobs("raw"), 2);

  cups_job_t* jobs = nullptr;
  // The 0 asks for jobs of all users, and WHICHJOBS_ALL is needed because both jobs are already
  // completed.
  int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "raw", 0, CUPS_WHICHJOBS_ALL);
  // Must stop the test on a wrong count, since jobs[0] and jobs[1] are read next.
  ASSERT_EQ(count, 2);
  // The titles are copied into strings before cupsFreeJobs releases the array. A set makes the
  // order in which the scheduler lists the jobs irrelevant.
  std::set<std::string> titles{jobs[0].title, jobs[1].title};
  cupsFreeJobs(count, jobs);
  // The padding around the name is gone, and the byte 0x81 has become a question mark.
  EXPECT_EQ(titles, (std::set<std::string>{"M?ller, Hans", "Second"}));
}

// The same printer object is used throughout: a refused startJob must leave it able to start
// again, and the refused attempts must leave no job behind.
TEST_F(PrinterCups, RejectingQueueFailsAtStartAndRetryDeliversOnce) {
  std::string capture = queue("reject");
  ASSERT_EQ(tool("cupsreject", "reject"), 0);
  CupsPrinter printer("reject");
  EXPECT_EQ(errorOf([&] { printer.startJob("T"); }), kDeviceTimeout);
  EXPECT_EQ(errorOf([&] { printer.startJob("T"); }), kDeviceTimeout) << "still refusing";
  ASSERT_EQ(tool("cupsaccept", "reject"), 0);
  const std::string bytes = awkwardBytes();
  printJob(printer, "T", bytes);
  EXPECT_EQ(arrived("reject", capture), bytes);
  EXPECT_EQ(completedJobs("reject"), 1);
}

// The queue closes after the bytes are written but before finishJob. The printer has to keep the
// whole job through two refusals, send it at the third finishJob, and send nothing at the fourth.
TEST_F(PrinterCups, JobRefusedAtFinishIsSentWholeOnRetryAndNeverTwice) {
  std::string capture = queue("late");
  CupsPrinter printer("late");
  const std::string bytes = awkwardBytes();
  printer.startJob("T");
  std::size_t done = 0;
  printer.write(bytes, done);
  ASSERT_EQ(tool("cupsreject", "late"), 0);
  EXPECT_EQ(errorOf([&] { printer.finishJob(); }), kDeviceTimeout);
  EXPECT_EQ(errorOf([&] { printer.finishJob(); }), kDeviceTimeout);
  ASSERT_EQ(tool("cupsaccept", "late"), 0);
  EXPECT_EQ(errorOf([&] { printer.finishJob(); }), 0);
  EXPECT_EQ(errorOf([&] { printer.finishJob(); }), 0) << "an accepted job is not sent again";
  EXPECT_EQ(arrived("late", capture), bytes);
  EXPECT_EQ(completedJobs("late"), 1);
}

// A disabled queue still accepts jobs and would merely hold them, so startJob has to look at the
// queue's state and not only at whether it accepts.
TEST_F(PrinterCups, StoppedQueueIsNotOn) {
  std::string capture = queue("stopped");
  ASSERT_EQ(tool("cupsdisable", "stopped"), 0);
  CupsPrinter printer("stopped");
  EXPECT_EQ(errorOf([&] { printer.startJob("T"); }), kDeviceTimeout);
  ASSERT_EQ(tool("cupsenable", "stopped"), 0);
  printJob(printer, "T", "after enable\r\n");
  EXPECT_EQ(arrived("stopped", capture), "after enable\r\n");
}

TEST_F(PrinterCups, StateReasonsGiveOutOfPaperOrNotOn) {
  std::string capture = queue("paper");
  CupsPrinter printer("paper");
  struct Case {
    std::vector<std::string> reasons;
    int error;
  } cases[] = {
      {{"media-empty-error"}, kOutOfPaper},
      {{"media-needed"}, kOutOfPaper},
      {{"offline-report"}, kDeviceTimeout},
      {{"media-low-warning"}, 0},
      {{"toner-low-report", "media-empty-warning"}, kOutOfPaper},
      {{"none"}, 0},
  };
  // Cases that expect 0 start a job that is never finished, and the next startJob follows on the
  // same printer. The capture at the end shows that none of them sent anything. "none" stands last
  // so that the queue is fit for the final job.
  for (const Case& c : cases) {
    ASSERT_TRUE(setStateReasons("paper", c.reasons)) << cupsLastErrorString();
    EXPECT_EQ(errorOf([&] { printer.startJob("T"); }), c.error) << c.reasons.front();
  }
  printJob(printer, "T", "paper again\r\n");
  EXPECT_EQ(arrived("paper", capture), "paper again\r\n");
}

TEST_F(PrinterCups, ConnectingToDeviceIsWaitedOutOnlyWhileItPasses) {
  std::string capture = queue("usb");
  int pauses = 0;
  std::function<void()> duringPause;
  // The limit is 16 looks at the queue. The pause is a function that only counts, so the test does
  // not wait in real time.
  CupsPrinter printer("usb", kCupsLibrary, PrintFormat::Automatic, {16, [&] {
                                                                      ++pauses;
                                                                      if (duringPause) duringPause();
                                                                    }});
  ASSERT_TRUE(setStateReasons("usb", {"connecting-to-device"}));
  EXPECT_EQ(errorOf([&] { printer.startJob("T"); }), kDeviceTimeout) << "a printer that stays unreachable";
  EXPECT_EQ(pauses, 15) << "sixteen looks, a pause between two";
  // The backend reaches the printer during the second pause.
  pauses = 0;
  // Looks one and two still find the printer connecting; the second pause clears the reason, and
  // the third look succeeds, which leaves the count at 2.
  duringPause = [&] {
    if (pauses == 2) setStateReasons("usb", {"none"});
  };
  EXPECT_EQ(errorOf([&] { printer.startJob("T"); }), 0) << "the moment a backend needs to reach the printer";
  EXPECT_EQ(pauses, 2);
}

TEST_F(PrinterCups, UnknownQueueAndMissingDefaultAreNotOn) {
  // Making the printer does not fail for an unknown queue; the fault comes at startJob.
  CupsPrinter unknown("no-such-queue");
  EXPECT_EQ(errorOf([&] { unknown.startJob("T"); }), kDeviceTimeout);
  std::size_t done = 0;
  EXPECT_EQ(errorOf([&] { unknown.write("lost", done); }), kDeviceFault) << "not taken without a job";
  EXPECT_EQ(done, 0u);
  // Holds only while no default queue is set, so this test has to run before the one that calls
  // lpadmin -d.
  EXPECT_EQ(cupsDefaultDestination(), "");
  CupsPrinter byDefault("");
  EXPECT_EQ(errorOf([&] { byDefault.startJob("T"); }), kDeviceTimeout);
}

TEST_F(PrinterCups, DefaultDestinationIsUsed) {
  std::string capture = queue("main");
  // The default stays set in the shared scheduler for the tests that follow.
  ASSERT_EQ(runCupsTool(*cupsd_, "lpadmin", {"-d", "main"}), 0);
  EXPECT_EQ(cupsDefaultDestination(), "main");
  // "cups" and the empty destination must both reach the default queue, so both jobs end in one
  // capture.
  std::unique_ptr<Printer> cups = openPrinter("cups");
  printJob(*cups, "T", "through cups\r\n");
  std::unique_ptr<Printer> system = openPrinter("");
  printJob(*system, "T", "through the default\r\n");
  EXPECT_EQ(arrived("main", capture), "through cups\r\nthrough the default\r\n");
}

// The program's batch mode: a worksheet printed through CUPS is the very stream that a
// printer file receives.
TEST_F(PrinterCups, PrintedWorksheetThroughCupsEqualsPrinterFile) {
  std::string capture = queue("sheet");
  const testing::TempDatabase sample = testing::TempDatabase::sampleCopy();
  const std::string log = cupsd_->root + "/log/merlix.out";
  const std::string file = cupsd_->root + "/out/printer-file.prn";
  ASSERT_EQ(runProgram(MERLIX_BINARY, {sample.dir, "--rin", "1", "--print", "--printer", "cups:sheet"}, log), 0)
      << readWholeFile(log);
  ASSERT_EQ(runProgram(MERLIX_BINARY, {sample.dir, "--rin", "1", "--print", "--printer", file}, log), 0)
      << readWholeFile(log);
  std::string printed = arrived("sheet", capture);
  // Without this, two empty results would pass the comparison below.
  EXPECT_FALSE(printed.empty());
  EXPECT_TRUE(printed.ends_with("\x0c\r\n")) << "a worksheet ends with a form feed";
  EXPECT_EQ(printed, readWholeFile(file));
  EXPECT_EQ(completedJobs("sheet"), 1);
}

TEST_F(PrinterCups, BatchRunEndsWithStatusOneOnRefusingQueue) {
  std::string capture = queue("closed");
  ASSERT_EQ(tool("cupsreject", "closed"), 0);
  const testing::TempDatabase sample = testing::TempDatabase::sampleCopy();
  const std::string log = cupsd_->root + "/log/merlix.out";
  EXPECT_EQ(runProgram(MERLIX_BINARY, {sample.dir, "--rin", "1", "--print", "--printer", "cups:closed"}, log), 1)
      << readWholeFile(log);
  // The refusal must show in the exit status and also leave no completed job.
  EXPECT_EQ(completedJobs("closed"), 0);
}

// A queue with a driver gets the worksheet as a PDF of its printed pages; a raw queue the
// printer stream; --printer-format turns either way round.
TEST_F(PrinterCups, ADriverQueueGetsThePdfOfThePagesARawQueueTheStream) {
  std::string problem;
  const std::string laser = addDriverQueue(*cupsd_, "laser", problem);
  ASSERT_FALSE(laser.empty()) << problem << cupsdLog(*cupsd_);
  ASSERT_EQ(runCupsTool(*cupsd_, "lpadmin", {"-p", "laser", "-o", "media-default=na_legal_8.5x14in"}), 0);
  const std::string dotMatrix = queue("dotmatrix");
  const testing::TempDatabase sample = testing::TempDatabase::sampleCopy();
  const std::string log = cupsd_->root + "/log/merlix.out";
  const std::string file = cupsd_->root + "/out/stream.prn";
  // Every run prints the same worksheet, and only the destination and format options differ, so
  // the outputs can be compared with each other.
  auto print = [&](const std::vector<std::string>& options) {
    std::vector<std::string> args{sample.dir, "--rin", "1", "--print"};
    args.insert(args.end(), options.begin(), options.end());
    EXPECT_EQ(runProgram(MERLIX_BINARY, args, log), 0) << readWholeFile(log);
  };
  print({"--printer", file});
  const std::string stream = readWholeFile(file);

  print({"--printer", "cups:laser"});
  const std::string document = arrived("laser", laser);
  ASSERT_TRUE(document.starts_with("%PDF-")) << document.substr(0, 40);
  const std::string pdf = cupsd_->root + "/out/laser.pdf";
  // The temporary stream closes at the end of the statement, so the file is complete before
  // readPdf opens it.
  std::ofstream(pdf, std::ios::binary) << document;
  PrintedPages sheets;
  // The raw stream is replayed into pages, which gives the text expected of the PDF.
  testing::appendPrintedStream(sheets, stream, PrinterSettings{});
  const std::vector<testing::PdfPageRead> read = testing::readPdf(pdf);
  ASSERT_EQ(read.size(), sheets.pages.size());
  // The queue's default media is Legal (the system's paper is A4 or Letter): the printed block, 80
  // columns by 66 lines, centred on it.
  for (std::size_t i = 0; i < read.size(); ++i) {
    // 8.5 by 14 inches at 72 points an inch is 612 by 1008. The 576 by 792 block then has margins
    // of 18 points at the sides and 108 above and below.
    EXPECT_NEAR(read[i].width, 612, 0.05);
    EXPECT_NEAR(read[i].height, 1008, 0.05);
    testing::expectSameLines(testing::pageLines(read[i], testing::blockOnPage(612, 1008, 576, 792)),
                             testing::readable(sheets.pages[i]), "page " + std::to_string(i + 1));
  }

  print({"--printer", "cups:dotmatrix"});
  EXPECT_EQ(arrived("dotmatrix", dotMatrix), stream);

  // The capture is removed so that the next job is read alone and not behind the PDF.
  std::filesystem::remove(laser);
  print({"--printer", "cups:laser", "--printer-format", "raw"});
  EXPECT_EQ(arrived("laser", laser), stream);
  std::filesystem::remove(dotMatrix);
  // The option is given here as one argument with an equals sign, and above as two; both spellings
  // must work.
  print({"--printer", "cups:dotmatrix", "--printer-format=pdf"});
  EXPECT_TRUE(arrived("dotmatrix", dotMatrix).starts_with("%PDF-"));
  EXPECT_EQ(completedJobs("laser"), 2);
  EXPECT_EQ(completedJobs("dotmatrix"), 2);
}

}  // namespace
}  // namespace merlix
