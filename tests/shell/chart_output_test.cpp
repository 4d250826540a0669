// --chart FILE as the program runs it: the pedigree charts read back from the PDF with
// poppler's and qpdf's tools, the usage errors, the exit statuses and the destinations refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "builder/paf_builder.h"
#include "platform/drawn_pages.h"
#include "platform/error.h"
#include "platform/linux/drawn_pdf.h"
#include "support/host_text.h"
#include "support/pdf_reading.h"
#include "support/pedigree_family.h"
#include "support/temp_database.h"
#include "worksheet/pedigree_pages.h"

namespace merlix {
namespace {

using testing::PdfPageRead;
using testing::PdfWord;
using testing::quoted;
using testing::readFile;
using testing::TempDatabase;
using testing::TempDir;

// What one run of the program left behind. No expected status equals -1, so a run that did not
// exit normally fails every comparison made with its status.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the built program through the shell and collects what it wrote. Input comes from /dev/null,
// so a run that asks a question meets the end of its input instead of waiting, and timeout ends a
// run that hangs after 60 seconds with status 124, which no test expects. The paper is handed over
// in PAPERSIZE, so the outcome does not hang on the environment of whoever runs the tests.
ProgramRun merlix(const std::vector<std::string>& args, const std::string& paper = "a4") {
  const TempDir scratch{"merlix-chart-run"};
  std::string command = "PAPERSIZE=" + paper + " timeout 60 " + quoted(MERLIX_BINARY);
  // Quoting every argument lets directories with blanks and values such as "12:0" reach the
  // program as single, unchanged words.
  for (const std::string& arg : args) command.append(" ").append(quoted(arg));
  command += " </dev/null >" + scratch.dir() + "out 2>" + scratch.dir() + "err";
  const int raw = std::system(command.c_str());
  // Both files are read while the return value is built, before scratch goes out of scope.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(scratch.dir() + "out"), readFile(scratch.dir() + "err")};
}

// Lists a directory by plain names. The iterator's order is unspecified, so the names are sorted
// and can be compared with a fixed list. Links and fifos are listed too, and so is anything a run
// leaves over.
std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The charts of the family, drawn once for the tests that read them.
class ChartOutput : public ::testing::Test {
 protected:
  // The order matters: the run needs the database and the output directory, and the pages are read
  // from the file that the run wrote. Nothing is asserted here, so a failed run shows up in the
  // tests, through the status and the number of pages.
  static void SetUpTestSuite() {
    db = new TempDatabase(testing::kPedigreeFamily);
    out = new TempDir("merlix-chart-out");
    run = new ProgramRun(merlix({db->dir, "--chart", out->dir() + "family.pdf"}));
    pages = new std::vector<PdfPageRead>(testing::readPdf(out->dir() + "family.pdf"));
  }
  // Frees in the reverse of the order in which the suite was set up.
  static void TearDownTestSuite() {
    delete pages;
    delete run;
    delete out;
    delete db;
  }
  // Static, because GoogleTest makes a new fixture object for each test while the suite is set up
  // once. The tests share these objects and must leave family.pdf as it is; the extra files they
  // write into the directory are removed again.
  static TempDatabase* db;
  static TempDir* out;
  static ProgramRun* run;
  static std::vector<PdfPageRead>* pages;
};
TempDatabase* ChartOutput::db = nullptr;
TempDir* ChartOutput::out = nullptr;
ProgramRun* ChartOutput::run = nullptr;
std::vector<PdfPageRead>* ChartOutput::pages = nullptr;

// A4 upright in points, 210 by 297 mm at 72 points to the inch. It has to match the default paper
// of merlix(), or wordsIn() would look for the boxes in the wrong places.
constexpr PaperSize kA4{"a4", 595.276, 841.89};

// The words of a page within a frame of the canvas, as the page places the canvas, in reading
// order, joined by blanks.
std::string wordsIn(const PdfPageRead& page, const BoxFrame& frame, const PaperSize& paper = kA4) {
  const BoxFrame canvas = chartCanvas();
  // Asks the program's own layout function where the canvas lies on the paper, so the frames stay
  // right when the scale or the margins change.
  const SheetPlacement place = placeDrawing(DrawnPage{canvas.width, canvas.height, {}, {}}, paper);
  std::vector<const PdfWord*> inside;
  for (const PdfWord& word : page.words) {
    // Undoes the placement: with place.x 20 and scale 0.5, a word centred on 70 on the page has x
    // 100 on the canvas. The word's centre decides, so a word whose edge reaches a little over a
    // frame still belongs to the frame that holds its middle.
    const double x = ((word.xMin + word.xMax) / 2 - place.x) / place.scale;
    const double y = ((word.yMin + word.yMax) / 2 - place.y) / place.scale;
    if (x >= frame.x && x <= frame.x + frame.width && y >= frame.y && y <= frame.y + frame.height)
      inside.push_back(&word);
  }
  // Tops more than one point apart are different rows, and the higher row comes first. Within a
  // point the words count as one row and go from left to right, so 100.0 and 100.4 are not torn
  // apart by rounding.
  std::sort(inside.begin(), inside.end(), [](const PdfWord* a, const PdfWord* b) {
    return std::abs(a->yMin - b->yMin) > 1 ? a->yMin < b->yMin : a->xMin < b->xMin;
  });
  std::string text;
  for (const PdfWord* word : inside) {
    if (!text.empty()) text += ' ';
    text += testing::utf8Of(word->text);
  }
  return text;
}

std::string boxText(const PdfPageRead& page, int box) { return wordsIn(page, chartBoxFrame(box)); }

// The number standing just left of the box's top.
std::string boxNumber(const PdfPageRead& page, int box) {
  // The frame starts 14 units left of the box and is 13 wide, so it ends one unit short of the
  // box's edge and picks up none of the box's own words. Its height of 9 keeps it to the top of
  // the box.
  const BoxFrame frame = chartBoxFrame(box);
  return wordsIn(page, BoxFrame{frame.x - 14, frame.y, 13, 9});
}

// The whole canvas as one frame: the rows run across the page, so words of neighbouring boxes on
// the same row stand next to each other in the result.
std::string pageText(const PdfPageRead& page) { return wordsIn(page, chartCanvas()); }

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(ChartOutput, EveryAncestorStandsInItsBoxOnItsChart) {
  // These assertions stop the test early, as the loops below index the pages by chart number and
  // would read past the end of a shorter document.
  ASSERT_EQ(run->status, 0) << run->err;
  EXPECT_EQ(run->err.find("merlix"), std::string::npos) << run->err;  // (a sanitizer's report may stand there)
  ASSERT_EQ(pages->size(), 5u);                                       // four charts and the index
  // chart, box: the person; 0 an empty box.
  const std::map<std::pair<int, int>, std::string> persons{
      {{1, 1}, "Edgar THORNBURY RIN 1"}, {{1, 2}, "adam THORNBURY RIN 2"},  {{1, 3}, "Ruth ABBOT RIN 3"},
      {{1, 4}, "Bob THORNBURY RIN 4"},   {{1, 5}, "Clara THORNBURY RIN 5"}, {{1, 6}, "Hugh ABBOT RIN 6"},
      {{1, 8}, "Otto THORNBURY RIN 8"},  {{1, 9}, "Nell QUIST RIN 9"},      {{1, 10}, "Karl THORNBURY RIN 10"},
      {{1, 11}, "Mia BAKER RIN 11"},     {{1, 12}, "Ivo ABBOT RIN 12"},     {{1, 13}, "Lea WARD RIN 13"},
      {{2, 1}, "Otto THORNBURY RIN 8"},  {{2, 2}, "Ezra THORNBURY RIN 16"}, {{2, 3}, "Ada VANCE RIN 17"},
      {{3, 1}, "Karl THORNBURY RIN 10"}, {{3, 2}, "Ezra THORNBURY RIN 16"}, {{3, 3}, "Ada VANCE RIN 17"},
      {{4, 1}, "Ivo ABBOT RIN 12"},      {{4, 2}, "Sam ZIEGLER RIN 14"},
  };
  // Visits all 60 boxes, 15 on each of four charts; 20 have a person and the other 40 must show
  // the blank form. The parents of box n stand in boxes 2n and 2n+1: adam in box 2 has Bob in 4
  // and Clara in 5.
  for (int chart = 1; chart <= 4; ++chart) {
    const PdfPageRead& page = (*pages)[static_cast<std::size_t>(chart - 1)];
    for (int box = 1; box <= 15; ++box) {
      const std::string text = boxText(page, box);
      EXPECT_EQ(boxNumber(page, box), std::to_string(box)) << "chart " << chart << ", box " << box;
      const auto person = persons.find({chart, box});
      if (person != persons.end()) {
        // Compares the beginning only, because dates, places and references to other charts may
        // follow the name and the RIN.
        EXPECT_TRUE(text.starts_with(person->second)) << "chart " << chart << ", box " << box << ": " << text;
      } else {
        // A box without a person is still drawn, with ruled blanks in place of the data, as box 7
        // of chart 1 shows for Ruth's unknown mother.
        EXPECT_TRUE(text.starts_with("___________________________ RIN ______ b. ___ ____ _____ at ____________,"))
            << "chart " << chart << ", box " << box << ": " << text;
      }
    }
  }
  EXPECT_TRUE(has(boxText((*pages)[0], 1), "b. 14 Mar 1852 at Ashgrove, Dunmore, Ohio, USA"))
      << boxText((*pages)[0], 1);
  EXPECT_TRUE(has(boxText((*pages)[0], 1), "m. 3 Jun 1880 at Millbrook, Dunmore, Ohio, USA"));
  EXPECT_TRUE(has(boxText((*pages)[0], 2), "m. 11 Oct 1875 at Millbrook"));
}

TEST_F(ChartOutput, ContinuationAndRepeatedPersonsPointToEachOther) {
  const std::vector<PdfPageRead>& p = *pages;
  ASSERT_EQ(p.size(), 5u);
  // Boxes 8 to 15 are the last generation of a chart. A person there whose parents are known opens
  // a further chart in its box 1, and the charts are numbered in the order of these boxes: 8, 10
  // and 12 lead to charts 2, 3 and 4. Nell in box 9 has no further chart, so nothing is said of
  // one.
  EXPECT_TRUE(has(boxText(p[0], 8), "continued on chart 2")) << boxText(p[0], 8);
  EXPECT_TRUE(has(boxText(p[0], 10), "continued on chart 3"));
  EXPECT_TRUE(has(boxText(p[0], 12), "continued on chart 4"));
  EXPECT_FALSE(has(boxText(p[0], 9), "continued"));
  EXPECT_TRUE(has(boxText(p[1], 1), "from chart 1, box 8")) << boxText(p[1], 1);
  EXPECT_TRUE(has(boxText(p[2], 1), "from chart 1, box 10"));
  EXPECT_TRUE(has(boxText(p[3], 1), "from chart 1, box 12"));
  // The same link in words, on the page itself; chart 1 continues no other chart and must not have
  // the sentence.
  EXPECT_TRUE(has(pageText(p[1]), "No. 1 on this chart is the same as no. 8 on chart 1"));
  EXPECT_TRUE(has(pageText(p[3]), "No. 1 on this chart is the same as no. 12 on chart 1"));
  EXPECT_FALSE(has(pageText(p[0]), "No. 1 on this chart"));
  // The cousins' common grandparents: drawn on chart 2, named on chart 3 without ancestors.
  EXPECT_EQ(boxText(p[2], 2), "Ezra THORNBURY RIN 16 see chart 2, box 2");
  // Equality instead of a prefix: a repeated person's box holds the name, the RIN and the
  // reference, without even the blanks for a birth. The next check shows that those blanks do
  // stand on chart 2, where the person is drawn in full.
  EXPECT_EQ(boxText(p[2], 3), "Ada VANCE RIN 17 see chart 2, box 3");
  EXPECT_TRUE(has(boxText(p[1], 2), "b. ___ ____ _____"));
}

TEST_F(ChartOutput, EachPageHasItsHeadingAndTheIndexIsSorted) {
  const std::vector<PdfPageRead>& p = *pages;
  ASSERT_EQ(p.size(), 5u);
  // The directory ends in a slash, so filename() alone would be empty. parent_path() first drops
  // the slash, and "/tmp/x/" gives "x".
  const std::string name = std::filesystem::path(db->dir).parent_path().filename();
  char today[16];
  const std::time_t now = std::time(nullptr);
  // A date such as "05 Mar 1999" takes 11 characters and the closing null, which fits the 16
  // bytes.
  std::strftime(today, sizeof today, "%d %b %Y", std::localtime(&now));
  for (int chart = 1; chart <= 4; ++chart) {
    const std::string text = pageText(p[static_cast<std::size_t>(chart - 1)]);
    // The heading is the topmost row of the page, so it comes first in the reading order of
    // wordsIn().
    EXPECT_TRUE(text.starts_with("Pedigree chart " + std::to_string(chart) + " " + name)) << text;
    EXPECT_TRUE(has(text, today)) << text;
  }
  const std::string index = pageText(p[4]);
  // Sorted by surname, then by given name, without regard to case: "adam" comes before "Bob",
  // where a comparison of bytes would put it after "Otto".
  const std::vector<std::string> order{"ABBOT, Hugh RIN 6 chart 1, box 6",
                                       "ABBOT, Ivo RIN 12",
                                       "ABBOT, Ruth RIN 3",
                                       "BAKER, Mia",
                                       "QUIST, Nell",
                                       "THORNBURY, adam RIN 2 chart 1, box 2",
                                       "THORNBURY, Bob",
                                       "THORNBURY, Clara",
                                       "THORNBURY, Edgar RIN 1 chart 1, box 1",
                                       "THORNBURY, Ezra RIN 16 chart 2, box 2",
                                       "THORNBURY, Karl",
                                       "THORNBURY, Otto",
                                       "VANCE, Ada",
                                       "WARD, Lea",
                                       "ZIEGLER, Sam RIN 14 chart 4, box 2"};
  std::size_t at = 0;
  for (const std::string& entry : order) {
    const std::size_t found = index.find(entry, at);
    ASSERT_NE(found, std::string::npos) << entry << " after " << at << " in " << index;
    // The next search starts behind this entry, so an entry that is present but stands too early
    // in the index is not found and the test fails.
    at = found + entry.size();
  }
  EXPECT_FALSE(has(index, "LANE"));  // a spouse is no ancestor
}

TEST_F(ChartOutput, EachChartHasItsBookmark) {
  // Written next to family.pdf and removed as soon as it is read, as the directory is shared by
  // the suite.
  const std::string json = out->dir() + "outlines.json";
  ASSERT_EQ(std::system(
                ("/usr/bin/qpdf --json --json-key=outlines " + quoted(out->dir() + "family.pdf") + " >" + quoted(json))
                    .c_str()),
            0);
  const std::string text = readFile(json);
  std::filesystem::remove(json);
  std::vector<std::string> titles;
  // The search text is 10 characters long, so the title runs from at + 10 to the next quotation
  // mark. None of the expected titles contains a quotation mark, which JSON would escape.
  for (std::size_t at = text.find("\"title\": \""); at != std::string::npos; at = text.find("\"title\": \"", at + 1))
    titles.push_back(text.substr(at + 10, text.find('"', at + 10) - at - 10));
  // Four titles for five pages: the index has no bookmark.
  EXPECT_EQ(titles, (std::vector<std::string>{"Chart 1: Edgar THORNBURY", "Chart 2: Otto THORNBURY",
                                              "Chart 3: Karl THORNBURY", "Chart 4: Ivo ABBOT"}));
  // Pages are counted from 1 here, so chart n must lead to page n.
  for (int page = 1; page <= 4; ++page) EXPECT_TRUE(has(text, "\"destpageposfrom1\": " + std::to_string(page))) << text;
}

// The text is text: set in DejaVu Sans Mono, embedded, with what each glyph stands for.
TEST_F(ChartOutput, TheTextIsInTheEmbeddedMonospaceFont) {
  const std::string listing = out->dir() + "fonts.txt";
  ASSERT_EQ(std::system(("/usr/bin/pdffonts " + quoted(out->dir() + "family.pdf") + " >" + quoted(listing)).c_str()),
            0);
  std::istringstream rows(readFile(listing));
  std::filesystem::remove(listing);
  std::string row;
  int fonts = 0;
  // Passes over the two heading lines of the listing. The loop's condition does the reading, and
  // the count is tested first so that a third line is not swallowed.
  for (int skipped = 0; skipped < 2 && std::getline(rows, row); ++skipped) {
  }
  while (std::getline(rows, row)) {
    ++fonts;
    EXPECT_NE(row.find("DejaVuSansMono"), std::string::npos) << row;
    EXPECT_NE(row.find("yes yes yes"), std::string::npos) << row;  // embedded, subset, with its text
  }
  // Also fails for a listing without any font, where the loop above would have checked nothing.
  EXPECT_EQ(fonts, 1);
}

// One paper choice: the options added to the command line, the paper set in the environment, and
// the page size expected in points. The name becomes part of the test's name, where GoogleTest
// allows no blanks or hyphens.
struct PaperCase {
  const char* name;
  std::vector<std::string> option;
  std::string environment;
  double width, height;  // landscape
};

class ChartPaper : public ::testing::TestWithParam<PaperCase> {};

TEST_P(ChartPaper, ThePageIsThePaperOnItsSideAndEveryGlyphIsInsideTheBorder) {
  const TempDatabase db(testing::kPedigreeFamily);
  const TempDir out{"merlix-chart-paper"};
  std::vector<std::string> args{db.dir, "--chart", out.dir() + "c.pdf"};
  args.insert(args.end(), GetParam().option.begin(), GetParam().option.end());
  // Where an option is given, the environment names a different paper, so the case passes only if
  // the option wins. TheSystems gives no option and must get the a5 of the environment.
  const ProgramRun run = merlix(args, GetParam().environment);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<PdfPageRead> read = testing::readPdf(out.dir() + "c.pdf");
  ASSERT_EQ(read.size(), 5u);
  for (const PdfPageRead& page : read) {
    EXPECT_NEAR(page.width, GetParam().width, 0.5);
    EXPECT_NEAR(page.height, GetParam().height, 0.5);
    for (const PdfWord& word : page.words) {
      // The border is 18 points, a quarter of an inch, on all four sides, with half a point
      // allowed for rounding. On A4 a word may therefore reach down to 595.276 - 18 + 0.5 =
      // 577.776.
      EXPECT_GE(word.xMin, 18 - 0.5) << testing::utf8Of(word.text);
      EXPECT_LE(word.xMax, page.width - 18 + 0.5) << testing::utf8Of(word.text);
      EXPECT_GE(word.yMin, 18 - 0.5) << testing::utf8Of(word.text);
      EXPECT_LE(word.yMax, page.height - 18 + 0.5) << testing::utf8Of(word.text);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Papers, ChartPaper,
                         ::testing::Values(PaperCase{"A4", {"--paper", "a4"}, "letter", 841.89, 595.276},
                                           PaperCase{"Letter", {"--paper", "letter"}, "a4", 792, 612},
                                           PaperCase{"Legal", {"--paper=legal"}, "a4", 1008, 612},
                                           PaperCase{"A5", {"--paper", "A5"}, "a4", 595.276, 419.528},
                                           PaperCase{"TheSystems", {}, "a5", 595.276, 419.528}),
                         [](const ::testing::TestParamInfo<PaperCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(ChartRun, TheGenerationsAskedForAndStandardOutput) {
  const TempDatabase db(testing::kPedigreeFamily);
  const TempDir out{"merlix-chart-out"};
  // "2:2" starts at RIN 2 and takes two generations, that person and the parents, which fill boxes
  // 1 to 3. The "-" sends the PDF to standard output.
  const ProgramRun run = merlix({db.dir, "--chart", "-", "--ancestors", "2:2"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(run.out.starts_with("%PDF-"));
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before readPdf() opens it.
  std::ofstream(out.dir() + "c.pdf", std::ios::binary) << run.out;
  const std::vector<PdfPageRead> read = testing::readPdf(out.dir() + "c.pdf");
  ASSERT_EQ(read.size(), 2u);  // one chart, the index
  EXPECT_TRUE(boxText(read[0], 1).starts_with("adam THORNBURY RIN 2")) << boxText(read[0], 1);
  EXPECT_TRUE(boxText(read[0], 2).starts_with("Bob THORNBURY RIN 4"));
  EXPECT_TRUE(boxText(read[0], 3).starts_with("Clara THORNBURY RIN 5"));
  // The third generation begins at box 4 and was not asked for, so those boxes are not drawn at
  // all: neither the blank form of an unknown ancestor nor a number.
  for (int box = 4; box <= 15; ++box) EXPECT_EQ(boxText(read[0], box), "") << box;
  EXPECT_EQ(boxNumber(read[0], 4), "");
}

struct UsageCase {
  const char* name;
  std::vector<std::string> options;
};

class ChartUsage : public ::testing::TestWithParam<UsageCase> {};

// Each case adds its options to a chart command that is complete without them, so the refusal must
// come from the addition. The empty directory shows that the command line is judged before the
// destination is created.
TEST_P(ChartUsage, IsRefusedWithStatus2AndNothingWritten) {
  const TempDatabase db(testing::kPedigreeFamily);
  const TempDir out{"merlix-chart-out"};
  std::vector<std::string> args{db.dir, "--chart", out.dir() + "c.pdf"};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  const ProgramRun run = merlix(args);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_TRUE(run.err.starts_with("merlix: ")) << run.err;
  EXPECT_TRUE(namesIn(out.dir()).empty());
}

// Most of these options are valid for other runs and are refused for being combined with --chart.
// BadGenerations instead has a bad value, a walk of zero generations.
INSTANTIATE_TEST_SUITE_P(
    Options, ChartUsage,
    ::testing::Values(UsageCase{"Print", {"--print"}}, UsageCase{"Output", {"--output", "x.txt"}},
                      UsageCase{"Notes", {"--notes"}}, UsageCase{"NoNotes", {"--no-notes"}},
                      UsageCase{"Encoding", {"--encoding", "utf-8"}}, UsageCase{"RinListOut", {"--rin-list-out", "x"}},
                      UsageCase{"Gedcom", {"--gedcom", "x.ged"}}, UsageCase{"Rin", {"--rin", "1"}},
                      UsageCase{"RinFile", {"--rin-file", "x"}}, UsageCase{"EndOfLine", {"--end-of-line", "1"}},
                      UsageCase{"Descendants", {"--descendants", "1"}},
                      UsageCase{"TwoWalks", {"--ancestors", "1", "--descendants", "1"}},
                      UsageCase{"BadGenerations", {"--ancestors", "1:0"}}),
    [](const ::testing::TestParamInfo<UsageCase>& param) { return std::string(param.param.name); });

TEST(ChartRun, ANameMissingIsAUsageError) {
  const TempDatabase db(testing::kPedigreeFamily);
  // First the option stands last with no word after it, then it has an empty value. In the third
  // command x.pdf is taken as the file name, which leaves no word for the database.
  EXPECT_EQ(merlix({db.dir, "--chart"}).status, 2);
  EXPECT_EQ(merlix({db.dir, "--chart="}).status, 2);
  EXPECT_EQ(merlix({"--chart", "x.pdf"}).status, 2);  // no database
}

TEST(ChartRun, AStartingRinThatGetsNoChartIsReportedWithStatus1) {
  const TempDatabase db("person 1\n name A /B/\nperson 2\n name C /D/\n sex D\n");
  const TempDir out{"merlix-chart-out"};
  // Reported as a run of worksheets reports the same start.
  for (const std::string start : {"9", "2", "0"}) {
    const ProgramRun chart = merlix({db.dir, "--chart", out.dir() + "c.pdf", "--ancestors", start});
    const ProgramRun worksheets = merlix({db.dir, "--ancestors", start, "--output", out.dir() + "w.txt"});
    EXPECT_EQ(chart.status, 1) << start;
    EXPECT_EQ(worksheets.status, 1) << start;
    EXPECT_NE(chart.err, "") << start;
    EXPECT_EQ(chart.err, worksheets.err) << start;
    // The worksheet file goes if it was made, and remove() does not mind if it was not. What the
    // check after the loop finds could then only come from the chart runs.
    std::filesystem::remove(out.dir() + "w.txt");
  }
  EXPECT_TRUE(namesIn(out.dir()).empty());
  // Without --ancestors the chart is of RIN 1.
  EXPECT_EQ(merlix({db.dir, "--chart", out.dir() + "c.pdf"}).status, 0);
  EXPECT_EQ(namesIn(out.dir()), std::vector<std::string>{"c.pdf"});
}

// The heading names the database by its directory, a UTF-8 name drawn as its characters.
TEST(ChartRun, TheHeadingNamesTheDirectoryAsItIsSpelt) {
  const TempDir out{"merlix-chart-out"};
  const std::string dir = out.dir() + "M\xC3\xBCller family/";
  // The same letter in two encodings: the directory is spelt in UTF-8, C3 BC, while the database
  // holds it as the code page 437 byte 81. Both must come out of the PDF as the same character.
  pafbuild::buildDatabase("person 1\n name Jakob /M\x81ller/\n sex M\n", dir);
  ASSERT_EQ(merlix({dir, "--chart", out.dir() + "c.pdf"}).status, 0);
  const std::vector<PdfPageRead> read = testing::readPdf(out.dir() + "c.pdf");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_TRUE(pageText(read[0]).starts_with("Pedigree chart 1 M\xC3\xBCller family")) << pageText(read[0]);
  // The ü of the surname stays small while the letters around it become capitals.
  EXPECT_TRUE(boxText(read[0], 1).starts_with("Jakob M\xC3\xBCLLER RIN 1")) << boxText(read[0], 1);
  std::filesystem::remove_all(dir);
}

TEST(ChartRun, AnOlderFileIsReplacedWhole) {
  const TempDatabase db(testing::kPedigreeFamily);
  const TempDir out{"merlix-chart-out"};
  std::ofstream(out.dir() + "c.pdf") << "an older file";
  ASSERT_EQ(merlix({db.dir, "--chart", out.dir() + "c.pdf"}).status, 0);
  EXPECT_TRUE(readFile(out.dir() + "c.pdf").starts_with("%PDF-"));
  // A temporary file left beside the finished one would show up here.
  EXPECT_EQ(namesIn(out.dir()), std::vector<std::string>{"c.pdf"});
}

TEST(ChartRun, ADatabaseFileALinkToOneAndAFifoAreRefused) {
  const TempDatabase db(testing::kPedigreeFamily);
  const TempDir out{"merlix-chart-out"};
  std::filesystem::create_symlink(db.dir + "INDIV2.DAT", out.dir() + "link.pdf");
  ASSERT_EQ(::mkfifo((out.dir() + "fifo.pdf").c_str(), 0600), 0);
  const std::string individuals = db.readFile("INDIV2.DAT");
  // The file itself, its name in small letters, and a link that leads to it. The second must be
  // refused even where the file system tells the two spellings apart and no such file exists.
  for (const std::string& target : {db.dir + "INDIV2.DAT", db.dir + "indiv2.dat", out.dir() + "link.pdf"}) {
    const ProgramRun run = merlix({db.dir, "--chart", target});
    EXPECT_EQ(run.status, 1) << target;
    EXPECT_TRUE(run.err.starts_with("merlix: error 70: ")) << target << ": " << run.err;
  }
  // Opening a fifo to write waits for a reader, and there is none. Status 1 instead of the
  // timeout's 124 shows that the program refuses it without waiting.
  const ProgramRun fifo = merlix({db.dir, "--chart", out.dir() + "fifo.pdf"});
  EXPECT_EQ(fifo.status, 1);
  EXPECT_TRUE(fifo.err.starts_with("merlix: error 75: ")) << fifo.err;
  EXPECT_EQ(db.readFile("INDIV2.DAT"), individuals);
  // The link must still be a link, neither replaced by a PDF nor followed into the database. The
  // two listings after it show that no new file was made in either directory.
  EXPECT_TRUE(std::filesystem::is_symlink(out.dir() + "link.pdf"));
  EXPECT_EQ(namesIn(db.dir), (std::vector<std::string>{"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT", "NOTES2.DAT"}));
  EXPECT_EQ(namesIn(out.dir()), (std::vector<std::string>{"fifo.pdf", "link.pdf"}));
}

TEST(ChartDrawing, WithoutTheDrawingLibraryFailsWith25NamingThePackage) {
  DrawnDocument document;
  document.pages.push_back(DrawnPage{100, 100, {}, {}});
  try {
    // The library's name is a parameter, so a name that cannot be loaded plays the part of a
    // system without it. That name does not contain "libcairo2", so the text looked for below must
    // come from the message's own naming of the package.
    cairoDrawnPdf("libcairo-not-there.so.2", document, kA4);
    FAIL() << "no failure";
  } catch (const MerlixError& error) {
    EXPECT_EQ(error.number, kDeviceFault);
    EXPECT_NE(error.detail.find("libcairo2"), std::string::npos) << error.detail;
  }
}

}  // namespace
}  // namespace merlix
