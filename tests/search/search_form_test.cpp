/*
 * Drives the individual search form with scripted keys and checks what it draws, where the cursor
 * stands and what the search returns. The keys must be queued in a Session before search is
 * called, because the call consumes them. When they run out while a key is awaited, search gives
 * nullopt and the screen stays as the form left it, which is how a state in mid-entry is
 * inspected. A result of -1 means the user quit, 0 that the scan ended with no record accepted,
 * and a positive number is the accepted RIN. Tests that look names up share the database built by
 * SearchFormNames.
 */
#include "search/search_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/paf_builder.h"
#include "platform/key_codes.h"
#include "search/search.h"
#include "search_session.h"
#include "support/screen_rows.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

using testing_search::screenRow;
using testing_search::Session;

// The rules are 79 wide, so column 80 stays blank in an 80-column row.
const std::string kDouble(79, '=');
const std::string kSingle(79, '-');

// Quitting with F2 and y leaves the form and its question on the screen, so the whole layout can
// be read after search has returned.
TEST(SearchForm, LayoutRowByRow) {
  Session s;
  s.keys({key::kF2, 'y'});
  EXPECT_EQ(s.search("/nonexistent/"), -1);
  const TextScreen& screen = s.console.screen;
  const std::string places12 = screenRow({{1, "Place1:"}, {36, "Place2:"}});
  const std::string places34 = screenRow({{1, "Place3:"}, {36, "Place4:"}});
  const std::vector<std::string> expected = {
      screenRow({{31, "Individual Search"}}),
      screenRow({{1, kDouble}}),
      screenRow({{1, "Surname:"}, {28, "Given1:"}, {54, "Sex:"}}),
      screenRow({{1, "Given2:"}, {28, "Given3:"}, {54, "Title:"}}),
      screenRow({{1, kSingle}}),
      screenRow({{1, "Birth date:"}}),
      places12,
      places34,
      screenRow({{1, kSingle}}),
      screenRow({{1, "Christening date:"}}),
      places12,
      places34,
      screenRow({{1, kSingle}}),
      screenRow({{1, "Death date:"}}),
      places12,
      places34,
      screenRow({{1, kSingle}}),
      screenRow({{1, "Burial date:"}}),
      places12,
      places34,
      screenRow({{1, kDouble}}),
      screenRow({}),
      screenRow({{1, "Are you sure? (Y/N)"}}),
      screenRow({}),
      screenRow({{1, "F1 - Search"}, {15, "F2 - Quit"}}),
  };
  // Screen rows count from 1 and the vector from 0, so row 25, the key line, is expected[24].
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(rowText(screen, row), expected[static_cast<std::size_t>(row - 1)]) << "row " << row;
  // Cells hold character, foreground and background. The label F2 - Quit starts in column 15 and
  // ends with its t in column 23; column 12 lies in the gap after F1 - Search and keeps the normal
  // colours, as does the quit question in row 23.
  EXPECT_EQ(cellAt(screen, 25, 1), (Cell{'F', 14, 4}));
  EXPECT_EQ(cellAt(screen, 25, 23), (Cell{'t', 14, 4}));
  EXPECT_EQ(cellAt(screen, 25, 12), (Cell{' ', 7, 1}));
  EXPECT_EQ(cellAt(screen, 3, 1), (Cell{'S', 7, 1}));
  EXPECT_EQ(cellAt(screen, 23, 1), (Cell{'A', 7, 1}));
}

struct Navigation {
  const char* name;
  std::vector<int> keys;
  int row;
  int column;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const Navigation& n, std::ostream* out) { *out << n.name; }

class SearchFormNavigation : public ::testing::TestWithParam<Navigation> {};

// The script ends while the form waits for the next key, so the cursor still marks the start of
// the field reached.
TEST_P(SearchFormNavigation, LeadsToField) {
  Session s;
  for (int code : GetParam().keys) s.terminal.press(code);
  EXPECT_EQ(s.search("/nonexistent/"), std::nullopt);
  EXPECT_EQ(s.cursor(), std::make_pair(GetParam().row, GetParam().column));
}

constexpr int kTab = key::kTab, kEnter = key::kEnter, kBack = key::kShiftTab, kUp = key::kUp, kDown = key::kDown;

// Row and column are where the entry begins, just after the label. UpFromBirthPlace4 runs Given2,
// Birth date, Place1, Tab to Place2, Down to Place4 in row 8, then Up to Place2 at 7, 44. The name
// generator feeds GoogleTest, which needs names that are unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, SearchFormNavigation,
    ::testing::Values(Navigation{"StartsOnSurname", {}, 3, 10}, Navigation{"TabToGiven1", {kTab}, 3, 36},
                      Navigation{"EnterTwiceToSex", {kEnter, kEnter}, 3, 59}, Navigation{"UpFromSurname", {kUp}, 20, 9},
                      Navigation{"UpFromGiven1", {kTab, kUp}, 20, 44},
                      Navigation{"UpFromSex", {kTab, kTab, kUp}, 20, 44}, Navigation{"DownFromSurname", {kDown}, 4, 9},
                      Navigation{"DownFromSex", {kTab, kTab, kDown}, 4, 61},
                      Navigation{"DownFromTitleToBirthDate", {kTab, kTab, kDown, kDown}, 6, 13},
                      Navigation{"DownFromBirthPlace2", {kDown, kDown, kDown, kTab, kDown}, 8, 44},
                      Navigation{"UpFromBirthPlace4", {kDown, kDown, kDown, kTab, kDown, kUp}, 7, 44},
                      Navigation{"DownFromBurialPlace3", {kUp, kDown}, 3, 10},
                      Navigation{"UpTwiceToBurialPlace1", {kUp, kUp}, 19, 9},
                      Navigation{"ShiftTabWraps", {kBack}, 20, 44}, Navigation{"ShiftTabTwice", {kBack, kBack}, 20, 9},
                      Navigation{"DownFromBurialPlace4", {kBack, kDown}, 3, 10},
                      Navigation{"EnterOnBurialPlace4Wraps", {kBack, kEnter}, 3, 10},
                      Navigation{"UpFromChristeningDate", {kDown, kDown, kDown, kDown, kDown, kUp}, 8, 9},
                      Navigation{"DeathDateToPlace1", {kBack, kBack, kUp, kUp, kUp, kUp, kUp, kDown}, 15, 9}),
    [](const auto& entry) { return std::string(entry.param.name); });

// The form has 26 fields: six for the names, sex and title, and five (a date and four places) for
// each of four events. A field added to or dropped from the Tab order breaks this count.
TEST(SearchForm, TwentySixTabsComeBackToSurname) {
  Session s;
  for (int i = 0; i < 26; ++i) s.terminal.press(kTab);
  EXPECT_EQ(s.search("/nonexistent/"), std::nullopt);
  EXPECT_EQ(s.cursor(), std::make_pair(3, 10));
}

struct SexCase {
  const char* typed;
  bool accepted;
  char shown;  // what the field shows when the script has run out
};

// A refused letter keeps the cursor on Sex at 3, 59 and comes back in upper case, while an
// accepted entry moves on to Given2 at 4, 9 and stays as typed. A digit, a byte above 127 and an
// empty field pass too. Refusal gives neither a tone nor a message.
TEST(SearchForm, SexLettersOtherThanMAndFAreEditedAgainSilently) {
  const SexCase cases[] = {{"x", false, 'X'}, {"D", false, 'D'},      {"m", true, 'm'}, {"F", true, 'F'},
                           {"1", true, '1'},  {"\x82", true, '\x82'}, {"", true, ' '}};
  for (const SexCase& c : cases) {
    Session s;
    s.keys({kTab, kTab});
    s.terminal.type(c.typed);
    s.keys({kTab});
    EXPECT_EQ(s.search("/nonexistent/"), std::nullopt) << c.typed;
    EXPECT_EQ(s.cursor(), c.accepted ? std::make_pair(4, 9) : std::make_pair(3, 59)) << c.typed;
    // The cast keeps \x82 at 130; as a signed char it would be negative and never equal the
    // unsigned cell.
    EXPECT_EQ(cellAt(s.console.screen, 3, 59).ch, static_cast<std::uint8_t>(c.shown)) << c.typed;
    EXPECT_EQ(s.terminal.tones, 0) << c.typed;
    EXPECT_EQ(rowText(s.console.screen, 23), std::string(80, ' ')) << c.typed;
  }
}

// F1 leaves the field like any other ending key, so the check on the letter comes first and holds
// the scan back.
TEST(SearchForm, RefusedSexLetterDoesNotStartTheScan) {
  Session s;
  s.keys({kTab, kTab, 'x', key::kF1});
  EXPECT_EQ(s.search("/nonexistent/"), std::nullopt);
  EXPECT_FALSE(s.showed("Searching ..."));
  EXPECT_EQ(s.cursor(), std::make_pair(3, 59));
}

// The leading Tab moves off Surname, so that the return to 3, 10 after N can be seen.
TEST(SearchForm, QuitQuestionIsAskedAgainUntilYOrN) {
  Session s;
  s.keys({kTab, key::kF2, 'x', key::kEscape, key::kEnter, key::kF1, 'N'});
  EXPECT_EQ(s.search("/nonexistent/"), std::nullopt);
  // Every other key left the question standing; N blanked it and went to Surname.
  EXPECT_EQ(s.terminal.keys.size(), 0u);
  EXPECT_EQ(rowText(s.console.screen, 23), std::string(80, ' '));
  EXPECT_EQ(s.cursor(), std::make_pair(3, 10));
  // Repeats of the same row are recorded once, so the ignored keys add no entries between the
  // question and the blank row.
  EXPECT_EQ(s.terminal.row23, (std::vector<std::string>{"", "Are you sure? (Y/N)", ""}));
}

// The first question is answered n and the form goes on; at the second, q is ignored and y ends
// the search.
TEST(SearchForm, QuitWithLowerCaseYEndsWithoutScanning) {
  Session s;
  s.keys({kDown, key::kF2, 'n', kTab, key::kF2, 'q', 'y'});
  EXPECT_EQ(s.search("/nonexistent/"), -1);
  EXPECT_FALSE(s.showed("Searching ..."));
}

// Ann and JoAnn are both stored, so putting Jo in front of Ann turns one valid name into another.
const char* const kFamily = R"(
person 1
  name John /Smith/
  sex M
person 2
  name Mary /Smith/
person 3
  name Ann /Jones/
person 4
  name JoAnn /Jones/
)";

class SearchFormNames : public ::testing::Test {
 protected:
  // One database for the whole suite, removed again at its end.
  static void SetUpTestSuite() { database_ = new testing::TempDatabase(kFamily); }
  static void TearDownTestSuite() { delete database_; }
  static const std::string& directory() { return database_->dir; }

 private:
  static testing::TempDatabase* database_;
};
testing::TempDatabase* SearchFormNames::database_ = nullptr;

// Session::showed compares whole rows with trailing blanks cut off, so this must equal the
// complete message, double space included.
const std::string kNotFound = "Name not found in NAME2.DAT.  Hit <Enter>";

// Whichever key ended the entry, it is not carried out after the message: F1 starts no scan and
// the arrows and tabs do not move. The two blanks after Nobody show that the x was used up by the
// message and not typed into the field.
TEST_F(SearchFormNames, NameNotFoundKeepsTheFieldAndForgetsItsKey) {
  for (int ending : {key::kF1, kTab, kDown, kUp, kBack}) {
    Session s;
    s.type("Nobody");
    s.keys({ending, 'x'});  // any key goes on after the message
    EXPECT_EQ(s.search(directory()), std::nullopt) << ending;
    EXPECT_TRUE(s.showed(kNotFound)) << ending;
    EXPECT_FALSE(s.showed("Searching ...")) << ending;
    EXPECT_EQ(s.cursor(), std::make_pair(3, 10)) << ending;
    EXPECT_EQ(rowText(s.console.screen, 3).substr(9, 8), "Nobody  ") << ending;
    EXPECT_EQ(rowText(s.console.screen, 23), std::string(80, ' ')) << ending;
  }
}

// F2 leaves the field without looking the name up, so the message appears once and the quit
// question follows directly.
TEST_F(SearchFormNames, NameNotFoundCanBeClearedOrQuit) {
  Session s;
  s.type("Nobody");
  s.keys({kTab, key::kEnter, key::kF2, 'Y'});
  EXPECT_EQ(s.search(directory()), -1);
  EXPECT_EQ(s.terminal.row23, (std::vector<std::string>{"", kNotFound, "", "Are you sure? (Y/N)"}));
}

TEST_F(SearchFormNames, TypedNameIsFoundWhateverItsCaseAndShownAsTyped) {
  Session s;
  s.type("smith");
  s.keys({kTab, key::kF1, 'N', 'Y', 'N', 'Y'});
  EXPECT_EQ(s.search(directory()), 0);
  EXPECT_EQ(s.offered(), (std::vector<int>{1, 2}));
  EXPECT_FALSE(s.showed(kNotFound));

  // A second session stops before F1, because a candidate would replace the form and the typed
  // text could no longer be read.
  Session shown;
  shown.type("smith");
  shown.keys({kTab});
  EXPECT_EQ(shown.search(directory()), std::nullopt);
  EXPECT_EQ(rowText(shown.console.screen, 3).substr(9, 6), "smith ");
  EXPECT_EQ(shown.cursor(), std::make_pair(3, 36));
}

TEST_F(SearchFormNames, QuitAnsweredNoGoesToSurnameKeepingEveryValue) {
  Session s;
  s.keys({kTab});
  s.type("mary");
  s.keys({kTab, key::kF2, 'N'});
  EXPECT_EQ(s.search(directory()), std::nullopt);
  EXPECT_EQ(s.cursor(), std::make_pair(3, 10));
  EXPECT_EQ(rowText(s.console.screen, 23), std::string(80, ' '));
  EXPECT_EQ(rowText(s.console.screen, 3).substr(35, 5), "mary ");

  // The same steps carried on into a scan show that the condition survives as well as the text:
  // only Mary, RIN 2, is offered.
  Session again;
  again.keys({kTab});
  again.type("mary");
  again.keys({kTab, key::kF2, 'N', key::kF1, 'y'});
  EXPECT_EQ(again.search(directory()), 2);
  EXPECT_EQ(again.offered(), (std::vector<int>{2}));
}

// Tab looks Ann up and sets the condition. F2 then leaves JoAnn in the field without a look-up, so
// the scan still uses Ann and offers RIN 3, not RIN 4.
TEST_F(SearchFormNames, TextLeftByF2IsNotConverted) {
  Session s;
  s.keys({kTab});
  s.type("Ann");
  s.keys({kTab, kBack});
  s.type("Jo");  // the field now reads JoAnn, a name of the file too
  s.keys({key::kF2, 'n', key::kF1, 'N', 'N'});
  EXPECT_EQ(s.search(directory()), -1);
  EXPECT_EQ(s.offered(), (std::vector<int>{3}));
}

// Both searches run in one Session. Had Jones been kept, the second would offer RIN 3 first; an
// empty form offers RIN 1.
TEST_F(SearchFormNames, EverySearchStartsWithAnEmptyForm) {
  Session s;
  s.type("Jones");
  s.keys({kTab, key::kF2, 'y'});
  EXPECT_EQ(s.search(directory()), -1);
  s.keys({key::kF1, 'Y'});
  EXPECT_EQ(s.search(directory()), 1);
}

}  // namespace
}  // namespace merlix
