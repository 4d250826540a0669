// The spool of a PDF run lives in TMPDIR and goes on every way out: the run's end, and the
// signals that end it (the interrupt key, a kill, the terminal gone).
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/error.h"
#include "platform/linux/pdf_assembly.h"
#include "platform/linux/qpdf_library.h"
#include "platform/pdf_document.h"
#include "platform/printed_pages.h"
#include "support/host_text.h"
#include "support/pdf_reading.h"
#include "support/temp_database.h"
#include "support/temp_dir.h"

namespace merlix {
namespace {

using testing::TempDatabase;
using testing::TempDir;

std::vector<std::string> entriesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

int run(const std::string& command, const std::string& output) {
  const int raw = std::system(("timeout 60 " + command + " </dev/null >" + testing::quoted(output) + " 2>&1").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// A sound document (qpdf finds no fault in it) of pages worksheets of one page each, in order,
// each with its bookmark at its page; its small objects packed, so that it is no more than a
// tenth larger than qpdf makes it with object streams.
void expectWholeDocumentOfOnePageEach(const std::string& pdf, const std::string& dir, int pages) {
  EXPECT_EQ(run("/usr/bin/qpdf --check " + testing::quoted(pdf), dir + "check.txt"), 0)
      << testing::readFile(dir + "check.txt");
  const std::string packed = dir + "packed.pdf";
  ASSERT_EQ(run("/usr/bin/qpdf --object-streams=generate " + testing::quoted(pdf) + " " + testing::quoted(packed),
                dir + "packed.txt"),
            0)
      << testing::readFile(dir + "packed.txt");
  EXPECT_LE(static_cast<double>(std::filesystem::file_size(pdf)),
            1.1 * static_cast<double>(std::filesystem::file_size(packed)));
  std::filesystem::remove(packed);
  const std::vector<testing::PdfPageRead> read = testing::readPdf(pdf);
  ASSERT_EQ(read.size(), static_cast<std::size_t>(pages));
  for (std::size_t i = 0; i < read.size(); i += 97) {
    const std::vector<std::u32string> lines =
        testing::pageLines(read[i], testing::blockOnPage(595.276, 841.89, 576, 792));
    ASSERT_GT(lines.size(), 6u);
    EXPECT_NE(testing::utf8Of(lines[6]).find("Worksheet for Given" + std::to_string(i + 1) + " PERSON"),
              std::string::npos)
        << "page " << i + 1;
  }
  ASSERT_EQ(run("/usr/bin/qpdf --json --json-key=outlines " + testing::quoted(pdf), dir + "outlines.json"), 0);
  const std::string text = testing::readFile(dir + "outlines.json");
  int page = 0;
  for (std::size_t at = text.find("\"destpageposfrom1\": "); at != std::string::npos;
       at = text.find("\"destpageposfrom1\": ", at + 1))
    EXPECT_EQ(std::atoi(text.c_str() + at + 20), ++page);
  EXPECT_EQ(page, pages);
  EXPECT_NE(text.find("\"title\": \"RIN 700: Given700 PERSON\""), std::string::npos);
}

TEST(PdfSpool, NothingIsLeftInTheTemporaryDirectoryWhenTheRunEndsOrIsEndedBySignal) {
  std::string description;
  constexpr int kPersons = 1500;
  for (int rin = 1; rin <= kPersons; ++rin)
    description += "person " + std::to_string(rin) + "\n name Given" + std::to_string(rin) + " /Person/\n";
  const TempDatabase db(description);
  const std::string selection = "1-" + std::to_string(kPersons);
  const struct {
    const char* name;
    int signal;  // 0: the run ends by itself
  } cases[] = {{"end", 0}, {"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
  for (const auto& c : cases) {
    TempDir out{"merlix-pdf-spool"};
    const std::string spoolIn = out.dir() + "tmp";
    std::filesystem::create_directory(spoolIn);
    const std::string pdf = out.dir() + "worksheets.pdf";
    const std::string printer = "pdf:" + pdf;
    // A run to its end makes parts enough to be put together from several.
    const std::string rins = c.signal == 0 ? "1-700" : selection;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::setenv("TMPDIR", spoolIn.c_str(), 1);
      ::setenv("PAPERSIZE", "a4", 1);
      ::execl(MERLIX_BINARY, MERLIX_BINARY, db.dir.c_str(), "--rin", rins.c_str(), "--print", "--printer",
              printer.c_str(), "--no-notes", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (c.signal != 0) {
      // The first write of the file: the spool is under way, with a part and the document.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!std::filesystem::exists(pdf) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      EXPECT_FALSE(entriesIn(spoolIn).empty()) << c.name << ": no spool while the run went on";
      ::kill(child, c.signal);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (c.signal == 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.name << ": the run ended before";
    }
    EXPECT_EQ(entriesIn(spoolIn), std::vector<std::string>{}) << c.name;
    EXPECT_TRUE(std::filesystem::exists(pdf)) << c.name;
    if (c.signal == 0) expectWholeDocumentOfOnePageEach(pdf, out.dir(), 700);
  }
}

// The document of a spool made on a thread held to one CPU (every part drawn by the spool
// itself) and on all the CPUs (the parts after the first drawn side by side where there are
// CPUs for it), the document wanted after the first worksheet, in the middle and at the end.
struct SpooledDocument {
  std::vector<testing::PdfPageRead> pages;
  std::string outlines;
};

SpooledDocument spooledOn(bool oneCpu, const std::string& dir) {
  SpooledDocument made;
  std::thread([&] {
    if (oneCpu) {
      cpu_set_t mine;
      cpu_set_t one;
      CPU_ZERO(&one);
      if (sched_getaffinity(0, sizeof mine, &mine) != 0) return;
      int first = 0;
      while (first < CPU_SETSIZE && !CPU_ISSET(first, &mine)) ++first;
      CPU_SET(first, &one);
      if (sched_setaffinity(0, sizeof one, &one) != 0) return;
    }
    PdfSpool spool(std::nullopt, PdfInformation{"Side by side"});
    for (int sheet = 1; sheet <= 700; ++sheet) {
      PrintedPage page;
      // Every seventh runs on over two more pages.
      for (int line = 0; line < (sheet % 7 == 0 ? 140 : 12); ++line) {
        PrintedLine printed;
        printed.runs.push_back(PrintedRun{"Sheet " + std::to_string(sheet) + " line " + std::to_string(line), false});
        page.lines.push_back(std::move(printed));
      }
      spool.addWorksheet(std::span(&page, 1), "Sheet " + std::to_string(sheet));
      if (sheet == 1 || sheet == 300 || sheet == 700)
        std::filesystem::copy_file(spool.assembled(), dir + "made.pdf",
                                   std::filesystem::copy_options::overwrite_existing);
    }
  }).join();
  made.pages = testing::readPdf(dir + "made.pdf");
  EXPECT_EQ(run("/usr/bin/qpdf --json --json-key=outlines " + testing::quoted(dir + "made.pdf"), dir + "outlines.json"),
            0);
  made.outlines = testing::readFile(dir + "outlines.json");
  return made;
}

TEST(PdfSpool, PartsDrawnSideBySideMakeTheDocumentOfOneThread) {
  TempDir dir{"merlix-pdf-sides"};
  const SpooledDocument alone = spooledOn(true, dir.dir());
  const SpooledDocument sides = spooledOn(false, dir.dir());
  ASSERT_EQ(alone.pages.size(), 900u);
  ASSERT_EQ(sides.pages.size(), alone.pages.size());
  for (std::size_t i = 0; i < alone.pages.size(); ++i) {
    ASSERT_EQ(sides.pages[i].words.size(), alone.pages[i].words.size()) << "page " << i + 1;
    for (std::size_t w = 0; w < alone.pages[i].words.size(); ++w) {
      EXPECT_EQ(sides.pages[i].words[w].text, alone.pages[i].words[w].text) << "page " << i + 1;
      EXPECT_EQ(sides.pages[i].words[w].xMin, alone.pages[i].words[w].xMin) << "page " << i + 1;
      EXPECT_EQ(sides.pages[i].words[w].yMin, alone.pages[i].words[w].yMin) << "page " << i + 1;
    }
  }
  EXPECT_EQ(sides.outlines, alone.outlines);
  EXPECT_NE(alone.outlines.find("\"title\": \"Sheet 700\""), std::string::npos);
}

TEST(PdfSpool, AMissingQpdfIsADeviceFaultThatSaysWhatToInstall) {
  TempDir dir{"merlix-pdf-assembly"};
  PdfAssembly assembly;
  openPdfAssembly(assembly, dir.dir() + "document.pdf");
  try {
    appendPdfPart(assembly, dir.dir() + "part.pdf", "libqpdf-not-installed.so.29");
    ADD_FAILURE() << "read a part without qpdf";
  } catch (const MerlixError& error) {
    EXPECT_EQ(error.number, kDeviceFault);
    EXPECT_NE(error.detail.find("libqpdf-not-installed.so.29"), std::string::npos) << error.detail;
    EXPECT_NE(error.detail.find("libqpdf29"), std::string::npos) << error.detail;
  }
  // A part that is no PDF is a device fault too, and adds nothing.
  std::ofstream(dir.dir() + "part.pdf") << "no PDF at all\n";
  const std::size_t objects = assembly.offsets.size();
  EXPECT_EQ(testing::errorOf([&] { appendPdfPart(assembly, dir.dir() + "part.pdf", kQpdfLibrary); }), kDeviceFault);
  EXPECT_EQ(assembly.offsets.size(), objects);
  EXPECT_TRUE(assembly.pageObjects.empty());
  closePdfAssembly(assembly);
}

// A part's references take the document's numbers where they stand, and nothing else changes:
// not a reference's likeness in a string (literal or hexadecimal), nor a name with digits, nor
// the numbers beside a reference in an array. A part as cairo makes them is read by the program
// itself; one whose pages inherit from their tree (Resources on the root) goes through qpdf.
class PartNumbering : public ::testing::TestWithParam<bool> {};

TEST_P(PartNumbering, APartsReferencesTakeTheDocumentsNumbersAndNothingElseChanges) {
  const bool inherited = GetParam();
  TempDir dir{"merlix-pdf-numbers"};
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      inherited ? "<< /Type /Pages /Kids [3 0 R] /Count 1 /Resources << >> >>"
                : "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      std::string("<< /Type /Page % the first\n/Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R ") +
          (inherited ? "" : "/Resources << >> ") +
          "/Note (not 4 0 R \\) 5 0 R) /F12 5 0 R /Sizes [10 20 5 0 R 3.5] /Hex <3420302052> >>",
      "<< /Length 5 >>\nstream\nBT ET\nendstream",
      "<< /Kind /Extra#20Name /Value 42 >>",
  };
  std::string part = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(part.size());
    part += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t table = part.size();
  part += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t offset : offsets) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    part += entry;
  }
  part += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
          std::to_string(table) + "\n%%EOF\n";
  PdfAssembly assembly;
  openPdfAssembly(assembly, dir.dir() + "document.pdf");
  // The part as cairo makes them needs no qpdf at all.
  appendPdfPartBytes(assembly, "part", part, inherited ? kQpdfLibrary : "libqpdf-not-installed.so.29");
  writePdfTail(assembly, PdfTail{"Numbers", "Merlix", "D:20240131120000Z", {PdfBookmark{"Only", 0}}});
  closePdfAssembly(assembly);
  const std::string pdf = dir.dir() + "document.pdf";
  EXPECT_EQ(run("/usr/bin/qpdf --check " + testing::quoted(pdf), dir.dir() + "check.txt"), 0)
      << testing::readFile(dir.dir() + "check.txt");
  // The page is the document's first object after its own four, and what it reaches comes next
  // in the order met.
  ASSERT_EQ(run("/usr/bin/qpdf --show-object=5 " + testing::quoted(pdf), dir.dir() + "page.txt"), 0);
  const std::string page = testing::readFile(dir.dir() + "page.txt");
  for (const char* expected : {"/Contents 6 0 R", "/F12 7 0 R", "/Sizes [ 10 20 7 0 R 3.5 ]", "/Parent 2 0 R",
                               "(not 4 0 R \\) 5 0 R)", "/Hex (4 0 R)", "/MediaBox [ 0 0 612 792 ]"})
    EXPECT_NE(page.find(expected), std::string::npos) << expected << " in " << page;
  ASSERT_EQ(run("/usr/bin/qpdf --show-object=7 " + testing::quoted(pdf), dir.dir() + "extra.txt"), 0);
  const std::string extra = testing::readFile(dir.dir() + "extra.txt");
  EXPECT_NE(extra.find("/Kind /Extra#20Name"), std::string::npos) << extra;
  EXPECT_NE(extra.find("/Value 42"), std::string::npos) << extra;
}

INSTANTIATE_TEST_SUITE_P(PdfSpool, PartNumbering, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "ThroughQpdf" : "AsCairoMakesThem"; });

// A bookmark or title: printable ASCII as a literal, its parentheses and backslashes escaped;
// anything else as UTF-16, code page 437's letters as their characters.
TEST(PdfSpool, TextStringsOfTheBookmarksAndTheTitle) {
  EXPECT_EQ(pdfTextString("RIN 7: Ann (Nan) O\\BRIEN"), "(RIN 7: Ann \\(Nan\\) O\\\\BRIEN)");
  EXPECT_EQ(pdfTextString("J\x81rgen"), "<FEFF004A00FC007200670065006E>");
  EXPECT_EQ(pdfTextString("a\x01"), "<FEFF0061263A>");
  EXPECT_EQ(pdfTextString(""), "()");
}

}  // namespace
}  // namespace merlix
