/*
 * Builds ancestor charts from a described family and checks them on four levels: which person
 * stands in which box, how charts link to one another, the words in boxes and index, and where the
 * drawn texts fall. A description becomes a temporary database, an opened Database reads it, and
 * pedigreeCharts turns that into charts plus an index. Each test then reduces the result to short
 * codes or text lines, so that a whole chart can be compared at once. Most tests share one
 * pedigree and start at RIN 1; the damaged and limiting cases describe a family of their own.
 */
#include "worksheet/pedigree_charts.h"

#include <gtest/gtest.h>

#include <map>

#include "database/lineage.h"
#include "database/records.h"
#include "support/host_files.h"
#include "support/pedigree_family.h"
#include "support/temp_database.h"
#include "worksheet/pedigree_pages.h"

namespace merlix {
namespace {

// The order of the members matters: database is opened from db.dir, so db has to be declared, and
// thus built, first, and it is destroyed last. The record counts are read once here, before a test
// can ask for charts.
struct Family {
  testing::TempDatabase db;
  Database database;
  explicit Family(const std::string& description) : db(description), database(testing::hostDatabase(db.dir)) {
    readRecordCounts(database);
  }
  PedigreeCharts charts(std::int32_t rin = 1, std::int32_t generations = kEveryGeneration) const {
    return pedigreeCharts(database, rin, generations);
  }
};

// A box as the tests write it: "P12" a person, "R12" a person met before, "E" empty, "-" absent.
std::string code(const ChartBox& box) {
  // The letter is picked by the enumerator's number, so the table has to follow the order of
  // BoxKind; a value above 3 would read past its end.
  static constexpr char kLetters[] = {'-', 'E', 'P', 'R'};  // by BoxKind
  std::string text(1, kLetters[static_cast<int>(box.kind)]);
  if (box.kind == BoxKind::Person || box.kind == BoxKind::Repeated) text += std::to_string(box.rin);
  return text;
}

// Box order is kept, so element i stands for box i + 1: the eighth code is that of at(8).
std::vector<std::string> codes(const PedigreeChart& chart) {
  std::vector<std::string> all;
  for (const ChartBox& box : chart.box) all.push_back(code(box));
  return all;
}

using Codes = std::vector<std::string>;

TEST(PedigreeCharts, EveryAncestorStandsInItsAhnentafelBoxAndTheFourthGenerationGoesOn) {
  const Family family(testing::kPedigreeFamily);
  const PedigreeCharts charts = family.charts();
  // Stops the test here if a chart is absent, since the indexes up to 3 below would otherwise run
  // past the vector.
  ASSERT_EQ(charts.charts.size(), 4u);
  const Codes empty12(12, "E");
  EXPECT_EQ(codes(charts.charts[0]),
            (Codes{"P1", "P2", "P3", "P4", "P5", "P6", "E", "P8", "P9", "P10", "P11", "P12", "P13", "E", "E"}));
  // A continued chart starts with the person it goes on from, and the twelve empty codes fill it
  // up to fifteen boxes. 16 and 17 are already drawn on chart 2, so chart 3 shows them as met
  // before.
  Codes second{"P8", "P16", "P17"}, third{"P10", "R16", "R17"}, fourth{"P12", "P14", "E"};
  for (Codes* chart : {&second, &third, &fourth}) chart->insert(chart->end(), empty12.begin(), empty12.end());
  EXPECT_EQ(codes(charts.charts[1]), second);
  EXPECT_EQ(codes(charts.charts[2]), third);
  EXPECT_EQ(codes(charts.charts[3]), fourth);

  const PedigreeChart& first = charts.charts[0];
  // Only boxes whose person has a known parent get a chart, numbered in box order without gaps:
  // box 9 has none, so box 10 takes chart 3.
  EXPECT_EQ(first.at(8).continuedOn, 2);
  EXPECT_EQ(first.at(9).continuedOn, 0);  // no parent known
  EXPECT_EQ(first.at(10).continuedOn, 3);
  EXPECT_EQ(first.at(12).continuedOn, 4);
  EXPECT_FALSE(first.from.has_value());
  EXPECT_EQ(charts.charts[1].from, (ChartPlace{1, 8}));
  EXPECT_EQ(charts.charts[2].from, (ChartPlace{1, 10}));
  EXPECT_EQ(charts.charts[3].from, (ChartPlace{1, 12}));
  // A repeated box points to the chart and box where that person was first drawn, here boxes 2 and
  // 3 of chart 2.
  EXPECT_EQ(charts.charts[2].at(2).first, (ChartPlace{2, 2}));
  EXPECT_EQ(charts.charts[2].at(3).first, (ChartPlace{2, 3}));
}

// Read from the records themselves: box 2k holds the father of the person in box k, 2k + 1 the
// mother, on every chart; box 1 of a continued chart is the person of the box it continues.
TEST(PedigreeCharts, EveryBoxIsTheFatherOrMotherOfTheBoxBelowIt) {
  const Family family(testing::kPedigreeFamily);
  const PedigreeCharts charts = family.charts();
  int checked = 0;
  for (const PedigreeChart& chart : charts.charts) {
    if (chart.from) {
      // Chart numbers start at 1 and the vector at 0, so chart 1 is element 0.
      const PedigreeChart& earlier = charts.charts[static_cast<std::size_t>(chart.from->chart - 1)];
      EXPECT_EQ(earlier.at(chart.from->box).rin, chart.at(1).rin);
      EXPECT_EQ(earlier.at(chart.from->box).continuedOn, chart.number);
    }
    // Box 1 has no child on its own chart, so the walk begins at 2.
    for (int k = 2; k <= kChartBoxes; ++k) {
      const ChartBox& box = chart.at(k);
      if (box.kind != BoxKind::Person && box.kind != BoxKind::Repeated) continue;
      // Whole-number division leads both parents to the same child: boxes 12 and 13 both give box
      // 6.
      const IndividualRecord child = readIndividual(family.database, chart.at(k / 2).rin);
      const MarriageRecord parents = readMarriage(family.database, child.parentsMarriage);
      EXPECT_EQ(box.rin, k % 2 == 0 ? parents.husband : parents.wife) << "chart " << chart.number << ", box " << k;
      ++checked;
    }
  }
  // The boxes checked on charts 1 to 4, their first boxes left out. Without this total, charts
  // with nothing but empty boxes would pass the loop unchecked.
  EXPECT_EQ(checked, 11 + 2 + 2 + 1);
}

TEST(PedigreeCharts, BoxesHoldTheWorksheetTextsAndTheCouplesMarriage) {
  const Family family(testing::kPedigreeFamily);
  const PedigreeCharts charts = family.charts();
  const PedigreeChart& first = charts.charts[0];
  EXPECT_EQ(boxLines(first, 1), (std::vector<std::string>{
                                    "Edgar THORNBURY",
                                    "RIN 1",
                                    "b. 14 Mar 1852 at Ashgrove, Dunmore, Ohio, USA",
                                    "d. 21 Jan 1921 at Quincy Falls, Kessler, Indiana, USA",
                                    "m. 3 Jun 1880 at Millbrook, Dunmore, Ohio, USA",
                                }));
  // A father's box holds his marriage to the mother below him; a mother's box holds none.
  EXPECT_EQ(boxLines(first, 2).at(4), "m. 11 Oct 1875 at Millbrook, Dunmore, Ohio, USA");
  // The date is known and the places are not, so blanks stand only for the unknown parts.
  EXPECT_EQ(boxLines(first, 4).at(4), "m. 18 May 1847 at ____________, ____________, ____________");
  // Name, RIN, birth and death: four lines, so no marriage line follows.
  EXPECT_EQ(boxLines(first, 3).size(), 4u);
  EXPECT_EQ(boxLines(first, 7), (std::vector<std::string>{
                                    "___________________________",
                                    "RIN ______",
                                    "b. ___ ____ _____ at ____________, ____________, ____________",
                                    "d. ___ ____ _____ at ____________, ____________, ____________",
                                }));
  EXPECT_EQ(boxLines(first, 8).back(), "continued on chart 2");
  // Box 1 of a continued chart: the marriage of the couple it was a parent in, and whence it came.
  const std::vector<std::string> otto = boxLines(charts.charts[1], 1);
  EXPECT_EQ(otto.at(4), "m. ___ ____ _____ at ____________, ____________, ____________");
  EXPECT_EQ(otto.back(), "from chart 1, box 8");
  EXPECT_EQ(chartFoot(charts.charts[1]), "No. 1 on this chart is the same as no. 8 on chart 1");
  EXPECT_EQ(chartFoot(first), "");
  // A person met before gets only a name, a RIN and a pointer to the first box, without dates or
  // places.
  EXPECT_EQ(boxLines(charts.charts[2], 2),
            (std::vector<std::string>{"Ezra THORNBURY", "RIN 16", "see chart 2, box 2"}));
}

// "adam" stands before "Bob", where a plain byte comparison would put the small letter after
// "Otto". Each person is listed once, at the first place: RIN 8 under chart 1 though he also opens
// chart 2, and RIN 16 under chart 2 though chart 3 repeats him.
TEST(PedigreeCharts, TheIndexIsByLettersWithoutRegardToCase) {
  const Family family(testing::kPedigreeFamily);
  std::vector<std::string> lines;
  // The loop binds to a member of the temporary charts, which keeps the whole temporary alive
  // until the loop ends.
  for (const ChartIndexEntry& entry : family.charts().index) lines.push_back(indexLine(entry));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "ABBOT, Hugh  RIN 6  chart 1, box 6",
                       "ABBOT, Ivo  RIN 12  chart 1, box 12",
                       "ABBOT, Ruth  RIN 3  chart 1, box 3",
                       "BAKER, Mia  RIN 11  chart 1, box 11",
                       "QUIST, Nell  RIN 9  chart 1, box 9",
                       "THORNBURY, adam  RIN 2  chart 1, box 2",
                       "THORNBURY, Bob  RIN 4  chart 1, box 4",
                       "THORNBURY, Clara  RIN 5  chart 1, box 5",
                       "THORNBURY, Edgar  RIN 1  chart 1, box 1",
                       "THORNBURY, Ezra  RIN 16  chart 2, box 2",
                       "THORNBURY, Karl  RIN 10  chart 1, box 10",
                       "THORNBURY, Otto  RIN 8  chart 1, box 8",
                       "VANCE, Ada  RIN 17  chart 2, box 3",
                       "WARD, Lea  RIN 13  chart 1, box 13",
                       "ZIEGLER, Sam  RIN 14  chart 4, box 2",
                   }));
}

// One start and limit with the number of charts and the codes of the first chart expected from
// them. The name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
struct GenerationCase {
  const char* name;
  std::int32_t rin;
  std::int32_t generations;
  std::size_t charts;
  Codes first;
};

class PedigreeGenerations : public ::testing::TestWithParam<GenerationCase> {};

// Boxes beyond the generations asked for are not drawn, and nobody there goes on to a chart.
TEST_P(PedigreeGenerations, OnlyTheGenerationsAskedForAreDrawn) {
  const Family family(testing::kPedigreeFamily);
  const PedigreeCharts charts = family.charts(GetParam().rin, GetParam().generations);
  ASSERT_EQ(charts.charts.size(), GetParam().charts);
  EXPECT_EQ(codes(charts.charts[0]), GetParam().first);
  for (const ChartBox& box : charts.charts[0].box) EXPECT_EQ(box.continuedOn, 0);
}

// A limit of n generations leaves 2^n - 1 boxes: 1, 3 or 15. Four generations fill the same boxes
// as no limit does, but give one chart instead of four. The last case has no limit and still ends
// after one chart, because its fourth generation is empty.
INSTANTIATE_TEST_SUITE_P(
    Limits, PedigreeGenerations,
    ::testing::Values(
        GenerationCase{"One", 1, 1, 1, {"P1", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}},
        GenerationCase{"Two", 1, 2, 1, {"P1", "P2", "P3", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}},
        GenerationCase{"Four",
                       1,
                       4,
                       1,
                       {"P1", "P2", "P3", "P4", "P5", "P6", "E", "P8", "P9", "P10", "P11", "P12", "P13", "E", "E"}},
        GenerationCase{"FromAGrandparent",
                       4,
                       kEveryGeneration,
                       1,
                       {"P4", "P8", "P9", "P16", "P17", "E", "E", "E", "E", "E", "E", "E", "E", "E", "E"}}),
    [](const ::testing::TestParamInfo<GenerationCase>& param) { return std::string(param.param.name); });

// Three starts give nothing: zero, a record whose sex is D, and a number after the last record.
// RIN 1 of the same file does give a chart, so the empty results come from the start and not from
// the file.
TEST(PedigreeCharts, AStartThatIsNoIndividualGivesNoChart) {
  const Family family("person 1\n name A /B/\nperson 2\n name C /D/\n sex D\n");
  EXPECT_TRUE(family.charts(0).charts.empty());
  EXPECT_TRUE(family.charts(2).charts.empty());
  EXPECT_TRUE(family.charts(3).charts.empty());
  EXPECT_EQ(family.charts(1).charts.size(), 1u);
}

// A damaged file in which a man is his own grandfather, and links that name no record: the
// charts end, each person drawn once with ancestors.
TEST(PedigreeCharts, ALoopAndLinksToNoRecordEndTheLines) {
  // Person 2 is the father of 1 and 1 the father of 2, while wife 40 is described nowhere. Box 4
  // therefore repeats person 1, its parents' boxes 8 and 9 stay empty, and box 3 is empty for the
  // wife without a record.
  const Family family(
      "person 1\n name A /Loop/\n sex M\nperson 2\n name B /Loop/\n sex M\n"
      "family 1\n husband 2\n children 1\n set wife 40\n"
      "family 2\n husband 1\n children 2\n");
  const PedigreeCharts charts = family.charts();
  ASSERT_EQ(charts.charts.size(), 1u);
  const Codes expected{"P1", "P2", "E", "R1", "E", "E", "E", "E", "E", "E", "E", "E", "E", "E", "E"};
  EXPECT_EQ(codes(charts.charts[0]), expected);
  EXPECT_EQ(charts.index.size(), 2u);
}

// Every text of every chart stands inside the canvas, the index included, however long.
TEST(PedigreePages, EveryTextStandsOnTheCanvas) {
  const Family family(testing::kPedigreeFamily);
  const DrawnDocument document = pedigreeDocument(family.charts(), {"FAMILY", "04 Jan 2027"});
  // Four charts and one page of index.
  ASSERT_EQ(document.pages.size(), 5u);
  const BoxFrame canvas = chartCanvas();
  for (const DrawnPage& page : document.pages) {
    for (const DrawnText& text : page.texts) {
      // Every character advances by the same share of the type size, so the width follows from the
      // length alone; size() counts bytes, which fits text of one byte a character.
      const double width = static_cast<double>(text.text.size()) * kDrawnAdvance * text.size * text.widthScale;
      EXPECT_GE(text.x, 0) << text.text;
      // The small allowance absorbs floating-point rounding in the product above.
      EXPECT_LE(text.x + width, canvas.width + 0.01) << text.text;
      // y is taken as the foot of the text and grows down the page, so the top of the letters lies
      // at y - size.
      EXPECT_GE(text.y - text.size, 0) << text.text;
      EXPECT_LE(text.y, canvas.height) << text.text;
    }
  }
}

}  // namespace
}  // namespace merlix
