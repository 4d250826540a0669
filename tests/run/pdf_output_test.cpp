// Printing into one PDF file (--printer pdf:FILE): the batch mode and the menus put every
// worksheet a run prints into one document, whose pages are the pages of the printer stream,
// and the file is always a whole document.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/key_codes.h"
#include "run/pdf_run.h"
#include "shell/configuration.h"
#include "support/ash_family.h"
#include "support/host_text.h"
#include "support/pdf_reading.h"
#include "support/printed_stream.h"
#include "support/shell_run.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

using testing::PdfPageRead;
using testing::TempDatabase;
using testing::TempDir;

using merlix::testing::quoted;
using merlix::testing::readFile;

struct ProgramRun {
  int status = -1;
  std::string err;
};

// The batch runs print on A4, whatever the machine's paper.
constexpr PaperSize kA4{"a4", 595.276, 841.89};

ProgramRun merlix(const std::vector<std::string>& args) {
  TempDir scratch{"merlix-pdf-run"};
  std::string command = "PAPERSIZE=a4 timeout 60 " + quoted(MERLIX_BINARY);
  for (const std::string& arg : args) command.append(" ").append(quoted(arg));
  command += " </dev/null >" + scratch.dir() + "out 2>" + scratch.dir() + "err";
  const int raw = std::system(command.c_str());
  return ProgramRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(scratch.dir() + "err")};
}

std::size_t entriesIn(const std::string& dir) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++count;
  return count;
}

// The sheets the printer stream of each worksheet stands for, one printer file a worksheet.
PrintedPages streamSheets(const TempDatabase& db, const std::vector<std::string>& rins,
                          const PrinterSettings& settings) {
  TempDir scratch{"merlix-pdf-stream"};
  PrintedPages sheets;
  for (const std::string& rin : rins) {
    // A file of each job's own: a printer file is appended to, and a RIN may come twice.
    const std::string file = scratch.dir() + "job" + std::to_string(sheets.pages.size()) + "-" + rin;
    ProgramRun run = merlix({db.dir, "--rin", rin, "--print", "--printer", file});
    EXPECT_EQ(run.status, 0) << run.err;
    testing::appendPrintedStream(sheets, readFile(file), settings);
  }
  return sheets;
}

// The printed block of a sheet: the line width and the margin's blanks before it, or its
// widest line, by the paper's lines.
testing::PdfBlock blockOf(const PrintedPage& sheet, const PrinterSettings& printer, const PaperSize& paper) {
  const int lineWidth = std::max(80, printer.paperWidth - printer.rightMargin);
  double width = (lineWidth + std::max(0, std::min<int>(printer.leftMargin, lineWidth) - 1)) * 7.2;
  for (const PrintedLine& line : sheet.lines) width = std::max(width, testing::lineWidthInPoints(line));
  return testing::blockOnPage(paper.width, paper.height, width, printer.paperHeight * 12.0);
}

// Each page is the paper, with the lines of the printer stream's sheet in its block.
void expectPagesOf(const std::vector<PdfPageRead>& read, const PrintedPages& sheets, const PaperSize& paper,
                   const PrinterSettings& printer = {}) {
  ASSERT_EQ(read.size(), sheets.pages.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_NEAR(read[i].width, paper.width, 0.05) << "page " << i + 1;
    EXPECT_NEAR(read[i].height, paper.height, 0.05) << "page " << i + 1;
    testing::expectSameLines(testing::pageLines(read[i], blockOf(sheets.pages[i], printer, paper)),
                             testing::readable(sheets.pages[i]), "page " + std::to_string(i + 1));
  }
}

struct SettingsCase {
  const char* name;
  PrinterSettings printer;
};

void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

PrinterSettings compressedOnShortWidePaper() {
  PrinterSettings p;
  p.compressed = true;
  p.leftMargin = 6;
  p.topMargin = 2;
  p.paperHeight = 36;
  p.bottomMargin = 4;
  p.paperWidth = 96;
  return p;
}

const SettingsCase kSettingsCases[] = {
    {"DefaultSettings", PrinterSettings{}},
    {"CompressedOnShortWidePaper", compressedOnShortWidePaper()},
};

class SampleToPdf : public ::testing::TestWithParam<SettingsCase> {};

// Three worksheets of the sample in one run: one document, whose pages are those of the three
// printer streams, at the paper's size (columns at 10 to the inch, lines at 6).
TEST_P(SampleToPdf, OneRunIsOneDocumentOfThePrinterStreamsPages) {
  const TempDatabase sample = TempDatabase::sampleCopy();
  const PrinterSettings& printer = GetParam().printer;
  sample.writeFile("MERLIX.CFG", configurationText(printer));
  const PrintedPages expected = streamSheets(sample, {"1", "4", "2"}, printer);

  TempDir out{"merlix-pdf-out"};
  const std::string pdf = out.dir() + "worksheets.pdf";
  ProgramRun run = merlix({sample.dir, "--rin", "1,4,2", "--print", "--printer", "pdf:" + pdf});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_GE(expected.pages.size(), 4u);
  expectPagesOf(testing::readPdf(pdf), expected, kA4, printer);
  EXPECT_EQ(entriesIn(out.dir()), 1u);  // no temporary file left beside it
}

INSTANTIATE_TEST_SUITE_P(Batch, SampleToPdf, ::testing::ValuesIn(kSettingsCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Ed (5) has a next sibling that is no record, so the worksheets of his father Cy (3) and
// grandfather Al (1) end with an error half way; Fa (6) and Ed himself are sound.
const std::string kBrokenFamily = testing::ashFamilyWith("person 5", "set nextSibling -9");

TEST(PdfBatch, AWorksheetFailingHalfPrintedLeavesTheOnesBeforeItAsAWholeDocument) {
  TempDatabase db(kBrokenFamily);
  TempDir out{"merlix-pdf-out"};
  const std::string pdf = out.dir() + "worksheets.pdf";
  std::ofstream(pdf, std::ios::binary) << "an older file";
  ProgramRun run = merlix({db.dir, "--rin", "6,5,3,6", "--print", "--printer", "pdf:" + pdf});
  EXPECT_EQ(run.status, 1);
  // The broken worksheet is skipped and the run goes on: the document holds the others whole.
  EXPECT_NE(run.err.find("merlix: RIN 3: error 63 "), std::string::npos) << run.err;
  expectPagesOf(testing::readPdf(pdf), streamSheets(db, {"6", "5", "6"}, PrinterSettings{}), kA4);
  EXPECT_EQ(entriesIn(out.dir()), 1u);
}

TEST(PdfBatch, TheFileIsNeverADatabaseFile) {
  TempDatabase db(kBrokenFamily);
  TempDir out{"merlix-pdf-out"};
  std::filesystem::create_symlink(db.dir + "INDIV2.DAT", out.dir() + "link.pdf");
  const std::string individuals = db.readFile("INDIV2.DAT");
  for (const std::string& target : {db.dir + "INDIV2.DAT", db.dir + "indiv2.dat", out.dir() + "link.pdf"}) {
    if (!std::filesystem::exists(target)) continue;  // a file system that tells case apart
    ProgramRun run = merlix({db.dir, "--rin", "6", "--print", "--printer", "pdf:" + target});
    EXPECT_EQ(run.status, 1) << target;
    EXPECT_NE(run.err.find("merlix: error 70: "), std::string::npos) << target << ": " << run.err;
  }
  EXPECT_EQ(db.readFile("INDIV2.DAT"), individuals);
  EXPECT_TRUE(std::filesystem::is_symlink(out.dir() + "link.pdf"));
  EXPECT_EQ(entriesIn(db.dir), 4u);
  EXPECT_EQ(entriesIn(out.dir()), 1u);
}

// A run killed while it prints leaves the document as it was last written: whole, with the
// first worksheets of the run, each on its own page.
TEST(PdfBatch, ARunKilledWhileItPrintsLeavesAWholeDocument) {
  std::string description;
  constexpr int kPersons = 1500;
  for (int rin = 1; rin <= kPersons; ++rin)
    description += "person " + std::to_string(rin) + "\n name Given" + std::to_string(rin) + " /Person/\n";
  TempDatabase db(description);
  TempDir out{"merlix-pdf-out"};
  // The spool a killed run leaves behind lies in the test's own directory, removed with it.
  TempDir spool{"merlix-pdf-spool"};
  const std::string pdf = out.dir() + "worksheets.pdf";
  const std::string selection = "1-" + std::to_string(kPersons);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string printer = "pdf:" + pdf;
    ::setenv("PAPERSIZE", "a4", 1);
    ::setenv("TMPDIR", spool.path().c_str(), 1);
    ::execl(MERLIX_BINARY, MERLIX_BINARY, db.dir.c_str(), "--rin", selection.c_str(), "--print", "--printer",
            printer.c_str(), "--no-notes", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(pdf) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";

  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::vector<PdfPageRead> read = testing::readPdf(pdf);
  ASSERT_FALSE(read.empty());
  for (std::size_t i = 0; i < read.size(); ++i) {
    std::vector<std::u32string> lines =
        testing::pageLines(read[i], testing::blockOnPage(kA4.width, kA4.height, 576, 792));
    ASSERT_GT(lines.size(), 6u) << "page " << i + 1;
    const std::string title = "Worksheet for Given" + std::to_string(i + 1) + " PERSON";
    EXPECT_NE(testing::utf8Of(lines[6]).find(title), std::string::npos) << "page " << i + 1;
  }
}

// Every ending signal, the quit of Ctrl-\ among them, leaves no spool in TMPDIR and no
// temporary beside the document, and ends the run with 128 + n.
TEST(PdfBatch, AnEndingSignalLeavesNoSpoolAndNoTemporary) {
  std::string description;
  constexpr int kPersons = 1500;
  for (int rin = 1; rin <= kPersons; ++rin) description += "person " + std::to_string(rin) + "\n name A /B/\n";
  TempDatabase db(description);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(sig);
    TempDir out{"merlix-pdf-out"};
    TempDir spool{"merlix-pdf-spool"};
    const std::string pdf = out.dir() + "worksheets.pdf";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const struct rlimit noCore {};
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::setenv("PAPERSIZE", "a4", 1);
      ::setenv("TMPDIR", spool.path().c_str(), 1);
      const std::string printer = "pdf:" + pdf;
      ::execl(MERLIX_BINARY, MERLIX_BINARY, db.dir.c_str(), "--rin", "1-1500", "--print", "--printer", printer.c_str(),
              "--no-notes", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The spool is made before the first worksheet and the document after it: both in use.
    int status = 0;
    bool ended = false;
    while (!std::filesystem::exists(pdf) && !ended) {
      ended = ::waitpid(child, &status, WNOHANG) == child;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(ended) << "the run ended before the signal";
    ::kill(child, sig);
    ::waitpid(child, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    EXPECT_EQ(code, 128 + sig);
    EXPECT_EQ(entriesIn(spool.dir()), 0u) << "a spool was left";
    EXPECT_LE(entriesIn(out.dir()), 1u) << "a temporary was left beside the document";
  }
}

TEST(PdfBatch, TheDocumentIsWrittenAfterTheFirstWorksheetThenWhenItsPagesHaveDoubled) {
  const struct {
    std::size_t sheets, inFile;
    bool due;
  } cases[] = {
      {1, 0, true},     {2, 1, true},    {3, 2, false},       {4, 2, true},       {65, 64, false},
      {127, 64, false}, {128, 64, true}, {2000, 1601, false}, {3202, 1601, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pdfWriteDue(c.sheets, c.inFile), c.due) << c.sheets << " sheets, " << c.inFile << " in the file";
  }
}

// The menus: everything printed in the session goes into the one document, which holds each
// worksheet as soon as it is printed.
constexpr const char* kToPrinter = "20";  // output menu: Printer; printer screen: proceed

std::string knownRin(int rin) { return std::string("1").append(std::to_string(rin)).append("\rY "); }

// The sheets of the printer stream of each worksheet printed from the menus on its own.
PrintedPages menuStreamSheets(const TempDatabase& db, const std::vector<int>& rins) {
  PrintedPages sheets;
  for (int rin : rins) {
    testing::ShellRun run(db.typed());
    run.terminal.type(kToPrinter);
    run.terminal.type(knownRin(rin));
    run.terminal.type("0");
    run.run();
    EXPECT_EQ(run.status, 0);
    testing::appendPrintedStream(sheets, run.printer.bytes, PrinterSettings{});
  }
  return sheets;
}

TEST(PdfMenus, EverythingPrintedInTheSessionIsOneDocument) {
  TempDatabase db{testing::kShellFamily};
  TempDir out{"merlix-pdf-out"};
  const std::string pdf = out.dir() + "session.pdf";

  testing::ShellRun first(db.typed());
  first.commandLine.pdfFile = pdf;
  first.commandLine.paper = kLetterPaper;
  first.terminal.type(kToPrinter);
  first.terminal.type(knownRin(12));
  first.run();  // the script ends at the menu after the worksheet, the session still open
  ASSERT_TRUE(first.scriptEnded);
  expectPagesOf(testing::readPdf(pdf), menuStreamSheets(db, {12}), kLetterPaper);

  testing::ShellRun session(db.typed());
  session.commandLine.pdfFile = pdf;
  session.commandLine.paper = kLetterPaper;
  session.terminal.type(kToPrinter);
  session.terminal.type(knownRin(12));
  session.terminal.type(knownRin(1));
  db.writeFile("INPUT.RIN", "7\r\n12\r\n");
  session.terminal.type("3\r ");  // the RIN list INPUT.RIN
  session.terminal.type("0");
  session.run();
  EXPECT_EQ(session.status, 0);
  expectPagesOf(testing::readPdf(pdf), menuStreamSheets(db, {12, 1, 7, 12}), kLetterPaper);
  EXPECT_EQ(entriesIn(out.dir()), 1u);
}

// TMPDIR set for as long as it lives, the old value put back.
class TmpdirSet {
 public:
  explicit TmpdirSet(const std::string& value) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", value.c_str(), 1);
  }
  ~TmpdirSet() { old_ ? ::setenv("TMPDIR", old_->c_str(), 1) : ::unsetenv("TMPDIR"); }
  TmpdirSet(const TmpdirSet&) = delete;
  TmpdirSet& operator=(const TmpdirSet&) = delete;

 private:
  std::optional<std::string> old_;
};

// A spool that cannot be made in the menus fails that print as a printer that is off does: the
// reason on row 2, a key to try again once it is mended, Escape to give the worksheet up, and
// the session goes on.
TEST(PdfMenus, ASpoolThatCannotBeMadeFailsThatPrintWithTheReasonOnRowTwo) {
  TempDatabase db{testing::kShellFamily};
  TempDir out{"merlix-pdf-out"};
  const std::string pdf = out.dir() + "session.pdf";
  const std::string missing = out.dir() + "missing";
  const std::string reason = "cannot make a spool directory for the PDF in " + missing;

  testing::ShellRun waiting(db.typed());
  waiting.commandLine.pdfFile = pdf;
  waiting.terminal.type(kToPrinter);
  waiting.terminal.type(knownRin(12));
  {
    const TmpdirSet tmpdir(missing);
    waiting.run();
  }
  ASSERT_TRUE(waiting.scriptEnded);
  EXPECT_EQ(waiting.text(1, 1, 22), "The printer is not on.");
  // The reason from row 2 on, broken at a blank where it is longer than a row (a long TMPDIR).
  std::string shown;
  for (int row = 2; row <= 4 && shown.size() < reason.size(); ++row) {
    std::string text = waiting.row(row);
    text.erase(text.find_last_not_of(' ') + 1);
    shown += (shown.empty() ? "" : " ") + text;
  }
  EXPECT_EQ(shown.substr(0, reason.size()), reason);

  testing::ShellRun givenUp(db.typed());
  givenUp.commandLine.pdfFile = pdf;
  givenUp.terminal.type(kToPrinter);
  givenUp.terminal.type(knownRin(12));
  givenUp.terminal.press(key::kEscape);
  givenUp.terminal.type("0");
  {
    const TmpdirSet tmpdir(missing);
    givenUp.run();
  }
  EXPECT_EQ(givenUp.status, 0);
  EXPECT_FALSE(std::filesystem::exists(pdf));
  EXPECT_EQ(entriesIn(out.dir()), 0u);
}

// The printer writes one worksheet takes from the menus: the failures it left untouched tell.
std::size_t printerWritesOf(const TempDatabase& db, int rin) {
  testing::ShellRun run(db.typed());
  constexpr std::size_t kMany = 10000;
  run.printer.writeFailures.assign(kMany, 0);
  run.terminal.type(kToPrinter);
  run.terminal.type(knownRin(rin));
  run.terminal.type("0");
  run.run();
  return kMany - run.printer.writeFailures.size();
}

TEST(PdfMenus, AWorksheetGivenUpAtThePrinterMessageIsNotInTheDocument) {
  TempDatabase db{testing::kShellFamily};
  TempDir out{"merlix-pdf-out"};
  const std::string pdf = out.dir() + "session.pdf";
  testing::ShellRun session(db.typed());
  session.commandLine.pdfFile = pdf;
  session.commandLine.paper = kLetterPaper;
  session.terminal.type(kToPrinter);
  session.terminal.type(knownRin(12));
  session.terminal.type("17\rY");
  session.terminal.press(key::kEscape);  // at the printer message half way through Mary (7)
  session.terminal.type(knownRin(1));
  session.terminal.type("0");
  session.printer.writeFailures.assign(printerWritesOf(db, 12) + 5, 0);
  session.printer.writeFailures.push_back(kOutOfPaper);
  session.run();
  EXPECT_EQ(session.status, 0);
  EXPECT_NE(session.printer.bytes.find("Worksheet for Mary JONES"), std::string::npos);
  expectPagesOf(testing::readPdf(pdf), menuStreamSheets(db, {12, 1}), kLetterPaper);
}

}  // namespace
}  // namespace merlix
