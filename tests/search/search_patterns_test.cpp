/*
 * Checks names entered as patterns, from the form and scan down to the two functions that
 * recognise and match them. The SearchPatterns tests share one database: they type a pattern into
 * a field, run a whole search and compare the RINs offered, or ask namesMatching directly for name
 * record numbers. The Wildcards tests need no database and pin down the matching rules on plain
 * strings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/names.h"
#include "platform/key_codes.h"
#include "platform/wildcard.h"
#include "search/name_patterns.h"
#include "search_session.h"
#include "support/host_files.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

using testing_search::Session;

constexpr int kTab = key::kTab, kDown = key::kDown, kF1 = key::kF1;

// Spelling variants of one family, two look-alike surnames, a place spelt two ways, and the
// surname "?" that genealogists type for an unknown one.
const char* const kVariants = R"(
person 1
  name John /Thornbury/
  birth 1 JAN 1850 @ Springfield
person 2
  name Jon /Thornberry/
  birth 2 JAN 1851 @ Springfeld
person 3
  name Joan /Thornburgh/
  birth 3 JAN 1852 @ Salem
person 4
  name Mary /Thorn/
person 5
  name Johann /Smith/
person 6
  name Jane /Smyth/
person 7
  name Anna /Thornbury/
person 8
  name Baby /?/
person 9
  name Eve /X/
)";

// The database is built before the first test of the suite and deleted after the last, so the
// tests must not depend on changing it.
class SearchPatterns : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { database_ = new testing::TempDatabase(kVariants); }
  static void TearDownTestSuite() { delete database_; }
  static const std::string& directory() { return database_->dir; }

 private:
  static testing::TempDatabase* database_;
};
testing::TempDatabase* SearchPatterns::database_ = nullptr;

struct PatternCase {
  const char* name;
  std::vector<int> before;  // keys leading to the field
  const char* text;
  std::vector<int> offered;
};

// Builds the whole script: the way to the field, the text, F1, then N and Y to refuse each
// expected record and go on. For ?mith with RIN 5 that is the five characters, F1, N, Y. An
// unexpected extra offer exhausts the script, so search gives nullopt instead of 0.
std::vector<int> keysFor(const PatternCase& c) {
  std::vector<int> keys = c.before;
  // Going through unsigned char keeps a character above 127 a positive key code.
  for (char ch : std::string(c.text)) keys.push_back(static_cast<unsigned char>(ch));
  keys.push_back(kF1);
  for (std::size_t i = 0; i < c.offered.size(); ++i) {
    keys.push_back('N');
    keys.push_back('Y');
  }
  return keys;
}

// An exact name wins over its reading as a pattern: ? offers only RIN 8, whose surname is a
// question mark, although as a wildcard it would also fit X of RIN 9. Likewise Thorn without a
// wildcard takes RIN 4 alone.
TEST_F(SearchPatterns, AFieldHoldingAPatternTakesEveryNameItStandsFor) {
  const std::vector<int> toGiven1 = {kTab};
  // Down passes Given2 and Birth date before it reaches the first birth place.
  const std::vector<int> toBirthPlace1 = {kDown, kDown, kDown};
  const PatternCase cases[] = {
      {"* at the end", {}, "Thorn*", {1, 2, 3, 4, 7}},
      {"* at the start", {}, "*bury", {1, 7}},
      {"* in the middle", {}, "thorn*y", {1, 2, 7}},
      {"? at the start", {}, "?mith", {5}},
      {"? in the middle", {}, "Sm?th", {5, 6}},
      {"? at the end", {}, "THORNBUR?", {1, 7}},
      {"~ on a surname", {}, "~Thornbery", {1, 2, 3, 7}},
      {"~ on a given name", toGiven1, "~jon", {1, 2, 3, 5, 6}},
      {"an exact text keeps its exact meaning", {}, "Thorn", {4}},
      {"an exact text that is also a pattern", {}, "?", {8}},
      {"a place pattern", toBirthPlace1, "Spring*", {1, 2}},
  };
  for (const PatternCase& c : cases) {
    Session s;
    for (int k : keysFor(c)) s.terminal.press(k);
    EXPECT_EQ(s.search(directory()), 0) << c.name;
    EXPECT_EQ(s.offered(), c.offered) << c.name;
    EXPECT_FALSE(s.showed("Name not found in NAME2.DAT.  Hit <Enter>")) << c.name;
  }
}

// Thorn? needs a sixth character, so the stored Thorn does not fit it. Enter answers the message,
// and the F1 that ended the entry is not carried out.
TEST_F(SearchPatterns, APatternWithoutAMatchIsANameNotFound) {
  for (const char* text : {"Q*", "Thorn?", "~Qx", "~*"}) {
    Session s;
    s.type(text);
    s.keys({kF1, key::kEnter});
    // The field is edited again; the scan does not start.
    EXPECT_EQ(s.search(directory()), std::nullopt) << text;
    EXPECT_TRUE(s.showed("Name not found in NAME2.DAT.  Hit <Enter>")) << text;
    EXPECT_FALSE(s.showed("Searching ...")) << text;
    EXPECT_EQ(s.cursor(), (std::pair<int, int>{3, 10})) << text;
  }
}

// Four people fit thornb*, but RIN 1 and RIN 7 share Thornbury, so only three name records come
// back, in ascending order.
TEST_F(SearchPatterns, NamesMatchingGivesTheRecordNumbersOfTheMatchingTexts) {
  const Database database = testing::hostDatabase(directory());
  const std::vector<std::int32_t> numbers = namesMatching(database, "thornb*");
  ASSERT_EQ(numbers.size(), 3u);
  // With position 0, rfind tests only the start of the text; a result of 0 means it begins with
  // Thornb.
  for (std::int32_t n : numbers) EXPECT_EQ(lookUpName(database, n).rfind("Thornb", 0), 0u);
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
}

struct WildcardCase {
  const char* pattern;
  const char* text;
  bool matches;
};

// A pattern must cover the text to its end, so a*b*c refuses AxxBxxCx for its last x. For *ab
// against aab the star must give up its first try and take one a. Case is ignored for plain
// letters, but ü and Ü stay different.
TEST(Wildcards, MatchWholeTextsWithoutRegardToCase) {
  const WildcardCase cases[] = {
      {"*", "", true},
      {"*", "Anything", true},
      {"?", "", false},
      {"a*b*c", "AxxBxxC", true},
      {"a*b*c", "AxxBxxCx", false},
      {"*ab", "aab", true},
      {"s?ith", "SMITH", true},
      {"s?ith", "SMYTHE", false},
      {"**a", "a", true},
      {"mü*", "MüLLER", true},
      {"MÜ*", "Müller", false},
      {"abc", "ABC", true},
  };
  for (const WildcardCase& c : cases)
    EXPECT_EQ(wildcardMatches(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
}

// A tilde counts only in first place, so Smith~ is an ordinary name, and so is an empty text.
TEST(Wildcards, OnlyStarQuestionMarkAndALeadingTildeMakeAPattern) {
  EXPECT_TRUE(isNamePattern("Sm*"));
  EXPECT_TRUE(isNamePattern("Sm?th"));
  EXPECT_TRUE(isNamePattern("~Smith"));
  EXPECT_FALSE(isNamePattern("Smith~"));
  EXPECT_FALSE(isNamePattern("O'Brien"));
  EXPECT_FALSE(isNamePattern(""));
}

}  // namespace
}  // namespace merlix
