// Every match of a search as a list, from the questions of the scan: the count, the rows, the
// highlight, choosing, and Escape back to the question with the scan going on.
#include "search/match_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "search/search.h"
#include "search_session.h"
#include "support/host_files.h"
#include "support/screen_rows.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

using testing_search::Session;

constexpr int kF1 = key::kF1, kEnter = key::kEnter, kEscape = key::kEscape, kDown = key::kDown, kUp = key::kUp,
              kEnd = key::kEnd, kHome = key::kHome, kPageDown = key::kPageDown, kPageUp = key::kPageUp;

// Fifty persons; every one but each fifth is a Smith: 40 matches of "Smith".
std::string fortySmiths() {
  std::string text;
  for (int rin = 1; rin <= 50; ++rin) {
    text += "person " + std::to_string(rin) + "\n  name Given" + std::to_string(rin) +
            (rin % 5 == 0 ? " /Jones/\n" : " /Smith/\n") + "  sex " + (rin % 2 ? "M" : "F") + "\n";
    if (rin % 3 == 0)
      text += "  birth " + std::to_string(rin % 28 + 1) + " JAN 1900 @ Town" + std::to_string(rin) + "\n";
  }
  return text;
}

std::vector<std::int32_t> smithRins() {
  std::vector<std::int32_t> rins;
  for (int rin = 1; rin <= 50; ++rin)
    if (rin % 5 != 0) rins.push_back(rin);
  return rins;
}

class MatchList : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { database_ = new testing::TempDatabase(fortySmiths()); }
  static void TearDownTestSuite() { delete database_; }
  static const std::string& directory() { return database_->dir; }

  // Searches for Smith, then the keys from the first question on.
  static std::optional<std::int32_t> searchSmith(Session& s, const std::vector<int>& answers) {
    s.type("smith");
    s.keys({kF1});
    for (int key : answers) s.terminal.press(key);
    return s.search(directory());
  }

 private:
  static testing::TempDatabase* database_;
};
testing::TempDatabase* MatchList::database_ = nullptr;

std::string row(const Session& s, int r) { return rowText(s.console.screen, r); }

std::string padded(std::string text, std::size_t width) {
  text.resize(std::max(width, text.size()), ' ');
  return text;
}

TEST_F(MatchList, TheQuestionsSayHowToListTheMatches) {
  for (const std::vector<int>& keys : std::vector<std::vector<int>>{{}, {'N'}}) {
    Session s;
    EXPECT_FALSE(searchSmith(s, keys));
    EXPECT_EQ(row(s, 24), padded("L: all matches as a list", 80));
    EXPECT_EQ(s.console.screen.row, 23) << "the cursor stays after the question";
  }
}

TEST_F(MatchList, TheListShowsTheCountAndOneRowAMatchInRinOrder) {
  Session s;
  EXPECT_FALSE(searchSmith(s, {'L'}));
  EXPECT_EQ(row(s, 1), padded("40 matches", 80));
  // RIN, sex, the full name, the birth date and the first part of the birth place.
  EXPECT_EQ(row(s, 2), padded("    1  M  " + padded("Given1 SMITH", 36) + " " + padded("", 14) + " ", 80));
  EXPECT_EQ(row(s, 4),
            padded("    3  M  " + padded("Given3 SMITH", 36) + " " + padded("4 Jan 1900", 14) + " Town3", 80));
  const std::vector<std::int32_t> rins = smithRins();
  for (int r = 2; r <= 24; ++r) EXPECT_EQ(std::stoi(row(s, r).substr(0, 5)), rins[static_cast<std::size_t>(r - 2)]);
  // The first is highlighted in the menus' colours, the others in the normal ones.
  EXPECT_EQ(cellAt(s.console.screen, 2, 10), (Cell{' ', 15, 0}));
  EXPECT_EQ(cellAt(s.console.screen, 3, 10), (Cell{' ', 7, 1}));
}

TEST_F(MatchList, TheHighlightMovesAndEnterChoosesAsYWould) {
  const std::vector<std::int32_t> rins = smithRins();
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::size_t chosen;
    int shownTop;  // the index of the match on row 2
  } cases[] = {
      {"Enter at once", {}, 0, 0},
      {"Down twice", {kDown, kDown}, 2, 0},
      {"Up at the top stays", {kUp}, 0, 0},
      {"End: the 40th", {kEnd}, 39, 17},
      {"Down past the end stays", {kEnd, kDown}, 39, 17},
      {"PgDn", {kPageDown}, 23, 1},
      {"PgDn PgDn PgUp", {kPageDown, kPageDown, kPageUp}, 16, 16},
      {"End Home", {kEnd, kHome}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session shown;
    std::vector<int> keys{'L'};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    EXPECT_FALSE(searchSmith(shown, keys));
    EXPECT_EQ(std::stoi(row(shown, 2).substr(0, 5)), rins[static_cast<std::size_t>(c.shownTop)]);
    const int highlightedRow = 2 + static_cast<int>(c.chosen) - c.shownTop;
    EXPECT_EQ(cellAt(shown.console.screen, highlightedRow, 1), (Cell{' ', 15, 0}));

    Session chosen;
    keys.push_back(kEnter);
    EXPECT_EQ(searchSmith(chosen, keys), rins[c.chosen]);
    EXPECT_EQ(chosen.record.sex, rins[c.chosen] % 2 ? 'M' : 'F') << "the work area holds the record chosen";
  }
}

TEST_F(MatchList, EscapeGoesBackToTheQuestionAndTheScanGoesOn) {
  Session s;
  // The list at RIN 1, back; no, continue: RIN 2 is offered next; the list at the second
  // question there, back, and no: the search is left.
  EXPECT_EQ(searchSmith(s, {'L', kEscape, 'N', 'Y', 'N', 'l', kEscape, 'N'}), kSearchLeft);
  EXPECT_EQ(s.offered(), (std::vector<int>{1, 1, 2}));
  EXPECT_TRUE(s.showed("Continue with the search? (Y/N)"));
}

TEST_F(MatchList, EscapeShowsTheCandidateAndTheQuestionAgain) {
  Session atQuestion;
  EXPECT_FALSE(searchSmith(atQuestion, {'N', 'Y'}));
  Session back;
  EXPECT_FALSE(searchSmith(back, {'N', 'Y', 'L', kEnd, kEscape}));
  EXPECT_EQ(back.console.screen.cells, atQuestion.console.screen.cells);
  EXPECT_EQ(back.cursor(), atQuestion.cursor());
  // And from the second question, the Y after it still typed where it stands.
  Session second;
  EXPECT_EQ(searchSmith(second, {'N', 'L', kEscape, 'Y', 'Y'}), 2);
}

TEST_F(MatchList, AMatchChosenAtTheSecondQuestionIsAccepted) {
  Session s;
  EXPECT_EQ(searchSmith(s, {'N', 'L', kEnd, kEnter}), 49);
}

TEST(MatchListRead, EveryMatchOnEitherSideOfABlockIsListed) {
  const std::vector<int> edges = {1, 4095, 4096, 4097, 4200};
  std::string description;
  for (int rin = 1; rin <= 4200; ++rin) {
    const bool edge = std::find(edges.begin(), edges.end(), rin) != edges.end();
    description += "person " + std::to_string(rin) + (edge ? "\n  name /Edge/\n" : "\n  name /Many/\n");
  }
  const testing::TempDatabase database(description);
  Session s;
  s.type("edge");
  s.keys({kF1, 'L'});
  EXPECT_FALSE(s.search(database.dir));
  EXPECT_EQ(row(s, 1), padded("5 matches", 80));
  for (std::size_t i = 0; i < edges.size(); ++i)
    EXPECT_EQ(std::stoi(row(s, 2 + static_cast<int>(i)).substr(0, 5)), edges[i]);
  EXPECT_EQ(row(s, 7), std::string(80, ' '));
}

TEST(MatchCount, TheCountIsGroupedInThousands) {
  EXPECT_EQ(matchCountText(1), "1 match");
  EXPECT_EQ(matchCountText(40), "40 matches");
  EXPECT_EQ(matchCountText(1473), "1,473 matches");
  EXPECT_EQ(matchCountText(32767), "32,767 matches");
  EXPECT_EQ(matchCountText(1000000), "1,000,000 matches");
}

}  // namespace
}  // namespace merlix
