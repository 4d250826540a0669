#include "database/lineage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "database/records.h"
#include "support/fixed_clock.h"
#include "support/host_files.h"
#include "support/temp_database.h"
#include "support/worksheet_for.h"
#include "worksheet/worksheet.h"

namespace merlix {
namespace {

// A database with the walks over it, counted as the program counts it.
struct Family {
  testing::TempDatabase db;
  Database database;
  std::int32_t individuals;
  std::int32_t marriages;

  explicit Family(const std::string& description) : db(description), database(testing::hostDatabase(db.dir)) {
    readRecordCounts(database);
    individuals = database.individualCount;
    marriages = database.marriageCount;
  }

  std::vector<LineageEntry> up(std::int32_t rin, std::int32_t generations = kEveryGeneration) const {
    return ancestors(database, rin, generations);
  }
  std::vector<LineageEntry> ends(std::int32_t rin, std::int32_t generations = kEveryGeneration) const {
    return endOfLine(database, rin, generations);
  }
  std::vector<LineageEntry> down(std::int32_t rin, std::int32_t generations = kEveryGeneration) const {
    return descendants(database, rin, generations);
  }
};

std::vector<std::int32_t> rinsOf(const std::vector<LineageEntry>& entries) {
  std::vector<std::int32_t> rins;
  rins.reserve(entries.size());
  for (const LineageEntry& entry : entries) rins.push_back(entry.rin);
  return rins;
}

// Four generations above Paul (1). His parents Frank (2) and Carol (3) are cousins: Gwen (5)
// and Hugh (6) are both children of Otto (8) and Olga (9), who are reached as the parents of
// 5 (numbers 10, 11) and again as those of 6 (12, 13). Gus (4) has no known mother, Ivy (7)
// a father beyond the highest RIN; Abel (10) and Otto have damaged parents' links.
const char* const kPedigree = R"(
person 1
  name Paul /Root/
  sex M
person 2
  name Frank /Root/
  sex M
person 3
  name Carol /Vine/
person 4
  name Gus /Root/
  sex M
person 5
  name Gwen /Bell/
person 6
  name Hugh /Bell/
  sex M
person 7
  name Ivy /Vine/
person 8
  name Otto /Bell/
  sex M
  set parentsMarriage -1
person 9
  name Olga /Marsh/
person 10
  name Abel /Root/
  sex M
  set parentsMarriage 99
person 11
  name Ruth /Vine/
family 1
  husband 2
  wife 3
  children 1
family 2
  husband 4
  wife 5
  children 2
family 3
  husband 6
  wife 7
  children 3
family 4
  husband 8
  wife 9
  children 5 6
family 5
  husband 10
  children 4
family 6
  wife 11
  children 7
  set husband 999
)";

const std::vector<LineageEntry> kPaulsAncestors{
    {1, "1", 1}, {2, "2", 2},  {3, "3", 2},  {4, "4", 3},  {5, "5", 3},   {6, "6", 3},
    {7, "7", 3}, {10, "8", 4}, {8, "10", 4}, {9, "11", 4}, {11, "15", 4},
};

TEST(Ancestors, AhnentafelOrderWithEachAncestorOnceAtItsLowestNumber) {
  Family family(kPedigree);
  EXPECT_EQ(family.up(1), kPaulsAncestors);
  // From Carol the same people carry other numbers: she is 1, Hugh 2, Otto 4.
  EXPECT_EQ(family.up(3),
            (std::vector<LineageEntry>{{3, "1", 1}, {6, "2", 2}, {7, "3", 2}, {8, "4", 3}, {9, "5", 3}, {11, "7", 3}}));
}

TEST(Ancestors, GenerationsCountTheIndividualAsTheFirst) {
  Family family(kPedigree);
  const struct {
    std::int32_t generations;
    std::size_t count;
  } cases[] = {{1, 1}, {2, 3}, {3, 7}, {4, 11}, {5, 11}, {kEveryGeneration, 11}};
  for (const auto& c : cases) {
    std::vector<LineageEntry> prefix(kPaulsAncestors.begin(),
                                     kPaulsAncestors.begin() + static_cast<std::ptrdiff_t>(c.count));
    EXPECT_EQ(family.up(1, c.generations), prefix) << "generations " << c.generations;
  }
}

TEST(EndOfLine, TheAncestorsWithAnUnknownFatherOrMother) {
  Family family(kPedigree);
  const std::vector<LineageEntry> all{{4, "4", 3},  {7, "7", 3},  {10, "8", 4},
                                      {8, "10", 4}, {9, "11", 4}, {11, "15", 4}};
  EXPECT_EQ(family.ends(1), all);
  // At the limit only those whose parents are unknown are ends, not those whose parents lie beyond it.
  EXPECT_EQ(family.ends(1, 3), (std::vector<LineageEntry>{{4, "4", 3}, {7, "7", 3}}));
  EXPECT_TRUE(family.ends(1, 2).empty());
  EXPECT_EQ(family.ends(10), (std::vector<LineageEntry>{{10, "1", 1}}));
}

// Ann (1) is the child of Bert (2) and Cleo (3); Bert is the child of Ann and Dee (4); Dee is
// her own mother.
const char* const kCycle = R"(
person 1
  name Ann /Loop/
  sex M
person 2
  name Bert /Loop/
  sex M
person 3
  name Cleo /Loop/
person 4
  name Dee /Loop/
family 1
  husband 2
  wife 3
  children 1
family 2
  husband 1
  wife 4
  children 2
family 3
  wife 4
  children 4
)";

TEST(Lineage, ACycleOfParentsEndsWithEveryoneOnce) {
  Family family(kCycle);
  EXPECT_EQ(family.up(1), (std::vector<LineageEntry>{{1, "1", 1}, {2, "2", 2}, {3, "3", 2}, {4, "5", 3}}));
  EXPECT_EQ(family.ends(1), (std::vector<LineageEntry>{{3, "3", 2}, {4, "5", 3}}));
  EXPECT_EQ(family.up(4), (std::vector<LineageEntry>{{4, "1", 1}}));
  EXPECT_EQ(rinsOf(family.down(1)), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(rinsOf(family.down(4)), (std::vector<std::int32_t>{4, 2, 1}));
}

TEST(Ancestors, NumbersBeyondSixtyFourBitsStayExact) {
  // Seventy generations of mothers: generation k is number 2^k - 1.
  std::string description;
  for (int rin = 1; rin <= 70; ++rin)
    description += "person " + std::to_string(rin) + "\n  name M" + std::to_string(rin) + "\n";
  for (int rin = 1; rin < 70; ++rin)
    description += "family " + std::to_string(rin) + "\n  wife " + std::to_string(rin + 1) + "\n  children " +
                   std::to_string(rin) + "\n";
  Family family(description);
  std::vector<LineageEntry> line = family.up(1);
  ASSERT_EQ(line.size(), 70u);
  for (int k = 1; k <= 63; ++k) {
    EXPECT_EQ(line[k - 1], (LineageEntry{k, std::to_string((std::uint64_t{1} << k) - 1), k}));
  }
  EXPECT_EQ(line[63].ahnentafel, "18446744073709551615");
  EXPECT_EQ(line[64].ahnentafel, "36893488147419103231");
  EXPECT_EQ(line[69], (LineageEntry{70, "1180591620717411303423", 70}));
  EXPECT_EQ(family.ends(1), (std::vector<LineageEntry>{line.begin(), line.end()}));  // no fathers at all
}

// Adam (1) married Beth, Cora and Dora; Dora (4) married again. The children of each marriage
// come last of the chain first; Lou (21) and Meg (22), grandchildren through different
// marriages, married each other, so their child Ned (40) is reached twice.
const char* const kThreeMarriages = R"(
person 1
  name Adam /Three/
  sex M
person 2
  name Beth /One/
person 3
  name Cora /Two/
person 4
  name Dora /Four/
person 10
  name Jan /Three/
person 11
  name Kit /Three/
  sex M
person 12
  name Lee /Three/
person 13
  name Mia /Three/
person 14
  name Nan /Three/
person 15
  name Ora /Three/
person 20
  name Pip /Three/
person 21
  name Lou /Three/
  sex M
person 22
  name Meg /Holt/
person 23
  name Rex /Wren/
person 30
  name Sam /Holt/
  sex M
person 31
  name Tom /Wren/
  sex M
person 40
  name Ned /Three/
person 50
  name Una /Moss/
family 1
  husband 1
  wife 2
  children 10 11
family 2
  husband 1
  wife 3
  children 12
family 3
  husband 1
  wife 4
  children 13 14 15
family 4
  husband 11
  wife 50
  children 20 21
family 5
  husband 30
  wife 13
  children 22
family 6
  husband 31
  wife 4
  children 23
family 7
  husband 21
  wife 22
  children 40
)";

TEST(Descendants, GenerationByGenerationInTheWorksheetsOrder) {
  Family family(kThreeMarriages);
  // With d'Aboville numbers: each child numbered over all of its parent's marriages.
  const std::vector<LineageEntry> adams{{1, "", 1, "1"},      {11, "", 2, "1.1"},    {10, "", 2, "1.2"},
                                        {12, "", 2, "1.3"},   {15, "", 2, "1.4"},    {14, "", 2, "1.5"},
                                        {13, "", 2, "1.6"},   {21, "", 3, "1.1.1"},  {20, "", 3, "1.1.2"},
                                        {22, "", 3, "1.6.1"}, {40, "", 4, "1.1.1.1"}};
  EXPECT_EQ(family.down(1), adams);
  // A woman's marriages follow the wife's next-marriage link.
  EXPECT_EQ(rinsOf(family.down(4)), (std::vector<std::int32_t>{4, 15, 14, 13, 23, 22, 40}));
  std::vector<std::string> numbers;
  for (const LineageEntry& entry : family.down(4)) numbers.push_back(entry.aboville);
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "1.1", "1.2", "1.3", "1.4", "1.3.1", "1.3.1.1"}));
  for (std::int32_t generations : {1, 2, 3, 4}) {
    std::vector<LineageEntry> expected;
    for (const LineageEntry& entry : adams)
      if (entry.generation <= generations) expected.push_back(entry);
    EXPECT_EQ(family.down(1, generations), expected) << "generations " << generations;
  }
  EXPECT_EQ(rinsOf(family.down(40)), (std::vector<std::int32_t>{40}));
}

// The names of the children as the individual's worksheet lists them, each once.
std::vector<std::string> worksheetChildren(const Family& family, std::int32_t rin) {
  PrinterSettings printer;
  printer.printNotes = false;
  std::vector<std::string> names;
  std::istringstream lines(testing::writeWorksheetFor(family.db.dir, rin, OutputTarget::File, printer).bytes);
  const std::string label = "  Child: (";
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(label)) continue;
    std::string name = line.substr(label.size() + 3, line.size() - label.size() - 4);  // drops "X) " and CR
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

std::vector<std::string> selectedChildren(const Family& family, std::int32_t rin) {
  std::vector<std::string> names;
  for (const LineageEntry& entry : family.down(rin, 2))
    if (entry.generation == 2) names.push_back("Kid " + std::to_string(entry.rin) + " OF");
  return names;
}

TEST(Descendants, TheChildrenAreThoseOfTheWorksheetInItsOrder) {
  // Adam has 21 marriages (the worksheet lists 20); the first has 32 children (it lists 30).
  // Bea's marriage chain runs back into itself and so does her child chain; Cal's next
  // marriage lies past the highest marriage number.
  std::string description = "person 1\n  name Adam /Many/\n  sex M\n";
  auto kid = [](int rin) {
    return "person " + std::to_string(rin) + "\n  name Kid " + std::to_string(rin) + " /Of/\n";
  };
  std::string firstChildren;
  for (int rin = 300; rin < 332; ++rin) {
    description += kid(rin);
    firstChildren.append(" ").append(std::to_string(rin));
  }
  for (int k = 1; k <= 21; ++k) {
    description += "person " + std::to_string(100 + k) + "\n  name Wife /Many/\n" + kid(200 + k);
    description += "family " + std::to_string(k) + "\n  husband 1\n  wife " + std::to_string(100 + k) + "\n  children" +
                   (k == 1 ? firstChildren : std::string(" ").append(std::to_string(200 + k))) + "\n";
  }
  description += R"(
person 2
  name Bea /Loop/
person 3
  name Cal /Late/
  sex M
person 401
  name Kid 401 /Of/
person 402
  name Kid 402 /Of/
  set nextSibling 401
person 403
  name Kid 403 /Of/
family 31
  wife 2
  children 401 402
  set wifeNextMarriage 31
family 32
  husband 3
  children 403
  set husbandNextMarriage 99
)";
  Family family(description);

  std::vector<std::int32_t> adams{1};
  for (int rin = 329; rin >= 300; --rin) adams.push_back(rin);
  for (int rin = 202; rin <= 220; ++rin) adams.push_back(rin);
  EXPECT_EQ(rinsOf(family.down(1)), adams);
  EXPECT_EQ(rinsOf(family.down(2)), (std::vector<std::int32_t>{2, 402, 401}));
  for (std::int32_t rin : {1, 2, 3}) EXPECT_EQ(selectedChildren(family, rin), worksheetChildren(family, rin)) << rin;
}

TEST(Descendants, DamagedChildLinksEndTheChain) {
  Family family(R"(
person 1
  name Pa /Broken/
  sex M
person 2
  name Kid /Broken/
person 3
  name Kin /Broken/
  set nextSibling -1
person 4
  name Far /Broken/
family 1
  husband 1
  children 2 3
family 2
  husband 1
  set childChainHead 999
family 3
  husband 1
  children 4
)");
  EXPECT_EQ(rinsOf(family.down(1)), (std::vector<std::int32_t>{1, 3, 2, 4}));
}

TEST(Lineage, AStartThatGetsNoWorksheetSelectsNothing) {
  Family family(std::string(kPedigree) + "person 12\n  name Gone /Away/\n  sex D\n");
  for (std::int32_t rin : {0, -1, 12, 13}) {
    EXPECT_TRUE(family.up(rin).empty()) << rin;
    EXPECT_TRUE(family.ends(rin).empty()) << rin;
    EXPECT_TRUE(family.down(rin).empty()) << rin;
  }
  EXPECT_TRUE(family.up(1, 0).empty());
  EXPECT_TRUE(family.down(1, 0).empty());
}

TEST(Lineage, ADeletedAncestorIsStillALink) {
  Family family(std::string(kPedigree) +
                "person 12\n  name Gone /Away/\n  sex D\nfamily 7\n  husband 12\n  children 9\n");
  std::vector<LineageEntry> walk = family.up(1);
  ASSERT_EQ(walk.size(), 12u);
  EXPECT_EQ(walk.back(), (LineageEntry{12, "22", 5}));
  EXPECT_EQ(family.ends(1).back(), (LineageEntry{12, "22", 5}));
}

}  // namespace
}  // namespace merlix
