// PDF pages on real paper: the paper named on the command line or the system's, the printed
// block centred and made to fit inside the border, and a bookmark for each worksheet.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/paper_size.h"
#include "shell/configuration.h"
#include "support/host_text.h"
#include "support/pdf_reading.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

using testing::PdfPageRead;
using testing::quoted;
using testing::readFile;
using testing::TempDatabase;
using testing::TempDir;

constexpr double kA4Width = 595.276, kA4Height = 841.89;

int run(const std::string& command, const std::string& outputFile = "/dev/null") {
  const int raw = std::system(("timeout 60 " + command + " </dev/null >" + quoted(outputFile) + " 2>&1").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The sample's worksheets printed into a PDF with the options given.
std::string printedPdf(const TempDatabase& db, const TempDir& out, const std::string& options,
                       const std::string& rins = "1,4") {
  const std::string pdf = out.dir() + "sheets.pdf";
  std::string command =
      quoted(MERLIX_BINARY) + " " + quoted(db.dir) + " --rin " + rins + " --print --printer " + quoted("pdf:" + pdf);
  EXPECT_EQ(run(command + " " + options), 0) << command << " " << options;
  return pdf;
}

struct PaperCase {
  const char* name;
  const char* options;
  double width, height;
};

class PdfPaper : public ::testing::TestWithParam<PaperCase> {};

TEST_P(PdfPaper, EveryPageIsThePaperAndEveryGlyphIsInsideTheBorder) {
  const TempDatabase sample = TempDatabase::sampleCopy();
  TempDir out{"merlix-paper"};
  const std::vector<PdfPageRead> pages = testing::readPdf(printedPdf(sample, out, GetParam().options));
  ASSERT_FALSE(pages.empty());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const PdfPageRead& page = pages[i];
    EXPECT_NEAR(page.width, GetParam().width, 0.05) << "page " << i + 1;
    EXPECT_NEAR(page.height, GetParam().height, 0.05) << "page " << i + 1;
    EXPECT_FALSE(page.words.empty());
    for (const testing::PdfWord& word : page.words) {
      EXPECT_GE(word.xMin, 18 - 0.01) << testing::utf8Of(word.text);
      EXPECT_GE(word.yMin, 18 - 0.01) << testing::utf8Of(word.text);
      EXPECT_LE(word.xMax, page.width - 18 + 0.01) << testing::utf8Of(word.text);
      EXPECT_LE(word.yMax, page.height - 18 + 0.01) << testing::utf8Of(word.text);
    }
  }
}

const PaperCase kPaperCases[] = {
    {"A4", "--paper a4", kA4Width, kA4Height},
    {"Letter", "--paper=Letter", 612, 792},
    {"Legal", "--paper legal", 612, 1008},
    {"A5", "--paper A5", 419.528, 595.276},
};
INSTANTIATE_TEST_SUITE_P(Named, PdfPaper, ::testing::ValuesIn(kPaperCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PdfPaperChoice, ThePapersizeVariableThenTheFileThenLetter) {
  const struct {
    std::optional<std::string_view> environment, file;
    std::string_view paper;
  } cases[] = {
      {"a4", "letter\n", "a4"}, {"", "# the paper\n  legal  \n", "legal"}, {std::nullopt, "\n\n\tA5\nletter\n", "a5"},
      {"tabloid", "a4", "a4"},  {std::nullopt, "# nothing\n", "letter"},   {std::nullopt, std::nullopt, "letter"},
  };
  for (const auto& c : cases) EXPECT_EQ(choosePaper(c.environment, c.file).name, c.paper) << c.file.value_or("-");
}

TEST(PdfPaperChoice, TheSystemPaperIsReadFromThePapersizeFileGiven) {
  TempDir dir{"merlix-papersize"};
  std::ofstream(dir.dir() + "papersize") << "# written by a test\na5\n";
  const char* old = std::getenv("PAPERSIZE");
  const std::string kept = old ? old : "";
  ::unsetenv("PAPERSIZE");
  EXPECT_EQ(systemPaper(dir.dir() + "papersize").name, "a5");
  EXPECT_EQ(systemPaper(dir.dir() + "absent").name, "letter");
  ::setenv("PAPERSIZE", "legal", 1);
  EXPECT_EQ(systemPaper(dir.dir() + "papersize").name, "legal");
  if (old) {
    ::setenv("PAPERSIZE", kept.c_str(), 1);
  } else {
    ::unsetenv("PAPERSIZE");
  }
}

// A papersize file that is no regular file of a sane size is as good as missing: a FIFO with no
// writer is neither waited on nor read (the choice is made in a child that an alarm would end).
TEST(PdfPaperChoice, APapersizeFileThatIsNoSmallRegularFileCountsAsMissing) {
  TempDir dir{"merlix-papersize"};
  ASSERT_EQ(::mkfifo((dir.dir() + "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.dir() + "directory");
  std::ofstream(dir.dir() + "large") << "a5\n" << std::string(100 * 1024, '#');
  std::ofstream(dir.dir() + "small") << "a5\n";
  const struct {
    const char* name;
    const char* paper;
  } cases[] = {{"fifo", "letter"}, {"directory", "letter"}, {"large", "letter"}, {"small", "a5"}};
  for (const auto& c : cases) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(20);
      ::unsetenv("PAPERSIZE");
      ::_exit(systemPaper(dir.dir() + c.name).name == c.paper ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << c.name << (WIFSIGNALED(status) ? ": the choice waited on the file" : ": another paper");
  }
}

// Without --paper the program takes the system's paper: the variable, then the papersize file
// (here one of the test's own, which PAPERCONF names), then Letter.
TEST(PdfPaperChoice, WithoutPaperAskedForTheRunTakesTheSystemsPaper) {
  const struct {
    const char* environment;
    const char* file;  // the papersize file's text; null: no file
    double width, height;
  } cases[] = {
      {"PAPERSIZE=a5", "letter\n", 419.528, 595.276},
      {"-u PAPERSIZE", "# the office's\na4\n", kA4Width, kA4Height},
      {"PAPERSIZE=", "legal\n", 612, 1008},
      {"-u PAPERSIZE", nullptr, 612, 792},
  };
  const TempDatabase sample = TempDatabase::sampleCopy();
  for (const auto& c : cases) {
    TempDir out{"merlix-paper"};
    if (c.file) std::ofstream(out.dir() + "papersize") << c.file;
    const std::string options = std::string("env ") + c.environment + " PAPERCONF=" + quoted(out.dir() + "papersize");
    const std::string pdf = out.dir() + "sheets.pdf";
    const std::string command = options + " " + quoted(MERLIX_BINARY) + " " + quoted(sample.dir) +
                                " --rin 1 --print --printer " + quoted("pdf:" + pdf);
    ASSERT_EQ(run(command), 0) << command;
    const std::vector<PdfPageRead> pages = testing::readPdf(pdf);
    ASSERT_FALSE(pages.empty()) << command;
    for (const PdfPageRead& page : pages) {
      EXPECT_NEAR(page.width, c.width, 0.05) << command;
      EXPECT_NEAR(page.height, c.height, 0.05) << command;
    }
  }
}

TEST(PdfPaperChoice, ACupsMediaNameGivesItsPaper) {
  EXPECT_EQ(paperOfMedia("iso_a4_210x297mm")->name, "a4");
  EXPECT_EQ(paperOfMedia("na_letter_8.5x11in")->name, "letter");
  EXPECT_EQ(paperOfMedia("Legal")->name, "legal");
  EXPECT_FALSE(paperOfMedia("na_ledger_11x17in"));
}

// The title stands where the printer stream puts it: centred over the 80 columns the worksheet
// is laid out in. With a paper width of 60 the line is still 80 columns, so the title stands in
// the middle of the block and of the page; with 132 the block is the 132-column line, scaled to
// fit, and the title stays centred over its first 80 columns, as the printer prints it.
TEST(PdfPaperBlock, TheTitleIsCentredOverTheWorksheetsEightyColumnsInTheBlock) {
  const struct {
    int paperWidth;
    double blockColumns;
  } cases[] = {{60, 80}, {132, 132}};
  for (const auto& c : cases) {
    const TempDatabase sample = TempDatabase::sampleCopy();
    PrinterSettings printer;
    printer.paperWidth = static_cast<std::int16_t>(c.paperWidth);
    sample.writeFile("MERLIX.CFG", configurationText(printer));
    TempDir out{"merlix-paper"};
    const std::vector<PdfPageRead> pages = testing::readPdf(printedPdf(sample, out, "--paper a4", "1"));
    ASSERT_FALSE(pages.empty());
    double left = 1e9, right = -1e9, top = 1e9;
    for (const testing::PdfWord& word : pages[0].words) top = std::min(top, word.yMin);
    for (const testing::PdfWord& word : pages[0].words) {
      if (std::abs(word.yMin - top) > 1) continue;
      left = std::min(left, word.xMin);
      right = std::max(right, word.xMax);
    }
    const testing::PdfBlock block = testing::blockOnPage(kA4Width, kA4Height, c.blockColumns * 7.2, 66 * 12.0);
    EXPECT_NEAR((left + right) / 2, block.x + 40 * 7.2 * block.scale, 7.2 * block.scale) << c.paperWidth;
    if (c.paperWidth == 60) {
      EXPECT_NEAR((left + right) / 2, kA4Width / 2, 7.2) << c.paperWidth;
    }
    // Every glyph inside the border, the block scaled down to fit.
    for (const testing::PdfWord& word : pages[0].words) {
      EXPECT_GE(word.xMin, 18 - 0.01) << c.paperWidth;
      EXPECT_LE(word.xMax, kA4Width - 18 + 0.01) << c.paperWidth;
    }
  }
}

TEST(PdfBookmarks, EachWorksheetHasABookmarkAtItsFirstPage) {
  const TempDatabase sample = TempDatabase::sampleCopy();
  TempDir out{"merlix-paper"};
  const std::string pdf = printedPdf(sample, out, "--paper a4", "1,4,1");
  const std::string json = out.dir() + "pdf.json";
  ASSERT_EQ(run("/usr/bin/qpdf --json --json-key=outlines " + quoted(pdf), json), 0);
  const std::string text = readFile(json);
  std::vector<std::string> titles;
  for (std::size_t at = text.find("\"title\": \""); at != std::string::npos; at = text.find("\"title\": \"", at + 1))
    titles.push_back(text.substr(at + 10, text.find('"', at + 10) - at - 10));
  ASSERT_EQ(titles.size(), 3u) << text;
  EXPECT_EQ(titles[0].rfind("RIN 1: ", 0), 0u) << titles[0];
  EXPECT_EQ(titles[1].rfind("RIN 4: ", 0), 0u) << titles[1];
  EXPECT_EQ(titles[2], titles[0]);
  // The destinations: the first page, and two later pages in order.
  std::vector<int> pages;
  for (std::size_t at = text.find("\"destpageposfrom1\": "); at != std::string::npos;
       at = text.find("\"destpageposfrom1\": ", at + 1))
    pages.push_back(std::atoi(text.c_str() + at + 20));
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0], 1);
  EXPECT_GT(pages[1], pages[0]);
  EXPECT_GT(pages[2], pages[1]);
  const std::string info = out.dir() + "info.txt";
  ASSERT_EQ(run("/usr/bin/pdfinfo " + quoted(pdf), info), 0);
  const std::string information = readFile(info);
  EXPECT_NE(information.find(" Merlix worksheets: " + sample.dir), std::string::npos) << information;
  EXPECT_NE(information.find("Creator:         Merlix " MERLIX_VERSION "\n"), std::string::npos) << information;
  EXPECT_NE(information.find("CreationDate:"), std::string::npos) << information;
}

}  // namespace
}  // namespace merlix
