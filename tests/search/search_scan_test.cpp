/*
 * Checks the scan that follows the search form: which records it offers, how it asks about them,
 * and how it ends. The keys for the form and for the questions go into one script, so their number
 * must fit the offers expected. Most tests compare the RINs read back from row 23 and the result
 * of search, and some also look at the record the scan leaves in Session. The last test bypasses
 * form and file and compares hand-made criteria with one record in memory.
 */
#include "search/search_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "builder/paf_builder.h"
#include "database/records.h"
#include "platform/error.h"
#include "platform/key_codes.h"
#include "search/search.h"
#include "search_session.h"
#include "support/criteria_match.h"
#include "support/host_files.h"
#include "support/screen_rows.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

using merlix::testing::hostDatabase;

using testing_search::screenRow;
using testing_search::Session;

constexpr int kTab = key::kTab, kDown = key::kDown, kF1 = key::kF1;

// The people differ in one respect at a time. RIN 1 and RIN 2 share a birth place but not the ABT,
// RIN 4 differs from RIN 1 in the state, and RIN 3 with sex D is the deleted record. RIN 7 has a
// dual year and empty place parts between Boston and Suffolk.
const char* const kFamily = R"(
person 1
  name John Henry /Smith/ Jr.
  sex M
  birth 12 JAN 1890 @ Springfield, Sangamon, Illinois, USA
person 2
  name Mary /Smith/
  sex F
  birth ABT 12 JAN 1890 @ Springfield, Sangamon, Illinois, USA
person 3
  name Old /Smith/
  sex D
person 4
  name Peter /Smith/
  sex M
  birth 12 JAN 1890 @ Springfield, Sangamon, Ohio, USA
person 5
  name Ann /Jones/
person 6
  name JoAnn /Jones/
person 7
  name Paul Adam Carl /Jones/ Sr.
  sex M
  birth 12 FEB 1750/51 @ Boston, , , Suffolk
  christening ABT 3 MAR 1900 @ Salem
  burial 4 MAY 1950 @ Oak Hill, Cook, Illinois, USA
)";

class SearchScan : public ::testing::Test {
 protected:
  // One database for the whole suite, removed again at its end.
  static void SetUpTestSuite() { database_ = new testing::TempDatabase(kFamily); }
  static void TearDownTestSuite() { delete database_; }
  static const std::string& directory() { return database_->dir; }

 private:
  static testing::TempDatabase* database_;
};
// A static member needs a definition outside the class; it stays null until SetUpTestSuite fills
// it.
testing::TempDatabase* SearchScan::database_ = nullptr;

// Appends N for the match question and Y for the continue question, once per offer: refuseAll(2,
// {kF1}) gives F1, N, Y, N, Y.
std::vector<int> refuseAll(int offers, std::vector<int> keys) {
  for (int i = 0; i < offers; ++i) {
    keys.push_back('N');
    keys.push_back('Y');
  }
  return keys;
}

// The result is the RIN accepted with Y, 0 when the scan reached the end, or -1 when the user
// declined to continue.
struct ScanCase {
  const char* name;
  std::vector<int> keys;  // the form's keys, F1, then the answers
  std::vector<int> offered;
  std::int32_t result;
};

// Puts the characters of the text before the keys that follow it. They are converted as plain
// char, so the text should be ASCII to give valid key codes.
std::vector<int> typed(std::string_view text, std::vector<int> after) {
  std::vector<int> keys(text.begin(), text.end());
  keys.insert(keys.end(), after.begin(), after.end());
  return keys;
}

// Joins script pieces in reading order, so kToBirthDate + typed("12 JAN 1890", {kF1}) moves down
// twice, types the date and starts the scan.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<int> kToBirthDate = {kDown, kDown};
// Four times Down passes Given2, Birth date and Place1 and ends on Place3, the state in these
// places.
const std::vector<int> kToBirthPlace3 = {kDown, kDown, kDown, kDown};

// Conditions are joined by and, so smith with illinois leaves RIN 1 and RIN 2, and Peter drops out
// for Ohio. In the F2 cases the sex counts only once another key has accepted it: m accepted by
// Tab still holds after f is typed over it and left by F2, so RINs 1, 4 and 7 are offered.
TEST_F(SearchScan, OffersExactlyTheMatchingRecordsInRinOrder) {
  const ScanCase cases[] = {
      {"no condition offers everyone, the deleted record too", refuseAll(7, {kF1}), {1, 2, 3, 4, 5, 6, 7}, 0},
      {"only sex m", refuseAll(3, {kTab, kTab, 'm', kF1}), {1, 4, 7}, 0},
      {"one differing place part passes a record by",
       refuseAll(2, typed("smith", kToBirthPlace3) + typed("illinois", {kF1})),
       {1, 2},
       0},
      {"a plain date does not match ABT or a dual year",
       refuseAll(2, kToBirthDate + typed("12 JAN 1890", {kF1})),
       {1, 4},
       0},
      {"ABT matches only ABT", kToBirthDate + typed("abt 12 jan 1890", {kF1, 'y'}), {2}, 2},
      {"a dual year never matches a typed date", kToBirthDate + typed("12 FEB 1750", {kF1}), {}, 0},
      {"no match at all", typed("Jones", {kTab}) + typed("Mary", {kF1}), {}, 0},
      {"N then Y resumes at the next RIN", {kF1, 'N', 'Y', 'Y'}, {1, 2}, 2},
      {"N then N stops the search", {kF1, 'n', 'n'}, {1}, -1},
      {"a sex letter left by F2 sets no condition",
       refuseAll(7, {kTab, kTab, 'm', key::kF2, 'N', kF1}),
       {1, 2, 3, 4, 5, 6, 7},
       0},
      {"F2 keeps the sex accepted before it",
       refuseAll(3, {kTab, kTab, 'm', kTab, key::kShiftTab, 'f', key::kF2, 'N', kF1}),
       {1, 4, 7},
       0},
      {"a refused sex letter then F2 sets no condition",
       refuseAll(7, {kTab, kTab, 'x', kTab, key::kF2, 'N', kF1}),
       {1, 2, 3, 4, 5, 6, 7},
       0},
      {"other keys are ignored at both questions",
       {kF1, key::kEscape, 'x', key::kEnter, 'N', key::kEscape, 'q', 'Y', key::kF2, 'y'},
       {1, 2},
       2},
  };
  for (const ScanCase& c : cases) {
    Session s;
    for (int k : c.keys) s.terminal.press(k);
    EXPECT_EQ(s.search(directory()), c.result) << c.name;
    EXPECT_EQ(s.offered(), c.offered) << c.name;
    // An empty script shows that every answer was asked for; a scan that ended early would leave
    // keys behind.
    EXPECT_TRUE(s.terminal.keys.empty()) << c.name;
    // This tells a scan that found nothing from a form that refused a field, since both would
    // leave the list of offers empty.
    EXPECT_TRUE(s.showed("Searching ...")) << c.name;
    EXPECT_EQ(s.terminal.tones, 0) << c.name;
  }
}

// The script stops at the second continue question, so its colours can still be read. In the rows
// recorded, the Y that resumes the scan is shown behind its question, while the N to the match
// question leaves no row of its own.
TEST_F(SearchScan, QuestionsAreWrittenInTheirColoursAndOrder) {
  Session s;
  s.keys({kF1, 'N', 'Y', 'N'});
  EXPECT_EQ(s.search(directory()), std::nullopt);
  EXPECT_EQ(s.terminal.row23,
            (std::vector<std::string>{"", "Searching ...", "RIN = 1  Is this the match? (Y/N)",
                                      "Continue with the search? (Y/N)", "Continue with the search? (Y/N) Y",
                                      "RIN = 2  Is this the match? (Y/N)", "Continue with the search? (Y/N)"}));
  const TextScreen& screen = s.console.screen;
  EXPECT_EQ(cellAt(screen, 23, 1), (Cell{'C', 14, 4}));
  // The question is 31 characters long, so column 31 holds its closing bracket and column 32 is
  // back in the normal colours.
  EXPECT_EQ(cellAt(screen, 23, 31), (Cell{')', 14, 4}));
  EXPECT_EQ(cellAt(screen, 23, 32), (Cell{' ', 7, 1}));
  // The current colours must be the normal ones again, or whatever is written next would appear in
  // alert colours.
  EXPECT_EQ(screen.fg, 7);
  EXPECT_EQ(screen.bg, 1);
}

// Ending the script at the first question keeps candidate and question on the screen together.
TEST_F(SearchScan, RinQuestionIsInAlertColours) {
  Session s;
  s.keys({kF1});
  EXPECT_EQ(s.search(directory()), std::nullopt);
  const TextScreen& screen = s.console.screen;
  EXPECT_EQ(rowText(screen, 23), screenRow({{1, "RIN = 1  Is this the match? (Y/N)"}}));
  EXPECT_EQ(cellAt(screen, 23, 1), (Cell{'R', 14, 4}));
  EXPECT_EQ(cellAt(screen, 23, 33), (Cell{')', 14, 4}));
  EXPECT_EQ(cellAt(screen, 23, 34), (Cell{' ', 7, 1}));
  // The candidate replaced the form; the key line is not written again.
  EXPECT_EQ(rowText(screen, 25), std::string(80, ' '));
}

// Draws RIN 7 directly, without a scan, so row 23 stays blank. A missing date appears as
// underscores, a dual year is written out as 1750/ 1751, and a one-digit day is padded to two
// places. The empty parts of Boston, , , Suffolk leave Place2 and Place3 blank instead of moving
// Suffolk forward.
TEST_F(SearchScan, CandidateShowsEveryFieldAtItsPlace) {
  Session s;
  showIndividualForm(hostDatabase(directory()), s.console, kNormalColours,
                     readIndividual(hostDatabase(directory()), 7));
  const TextScreen& screen = s.console.screen;
  const std::vector<std::pair<int, std::string>> expected = {
      {3, screenRow({{1, "Surname:"}, {10, "Jones"}, {28, "Given1:"}, {36, "Paul"}, {54, "Sex:"}, {59, "M"}})},
      {4, screenRow({{1, "Given2:"}, {9, "Adam"}, {28, "Given3:"}, {36, "Carl"}, {54, "Title:"}, {61, "Sr."}})},
      {6, screenRow({{1, "Birth date:"}, {13, " 12 Feb 1750/ 1751"}})},
      {7, screenRow({{1, "Place1:"}, {9, "Boston"}, {36, "Place2:"}})},
      {8, screenRow({{1, "Place3:"}, {36, "Place4:"}, {44, "Suffolk"}})},
      {10, screenRow({{1, "Christening date:"}, {19, " ABT  3 Mar 1900"}})},
      {11, screenRow({{1, "Place1:"}, {9, "Salem"}, {36, "Place2:"}})},
      {14, screenRow({{1, "Death date:"}, {13, " ___ ____ _____"}})},
      {15, screenRow({{1, "Place1:"}, {36, "Place2:"}})},
      {18, screenRow({{1, "Burial date:"}, {14, " 4 May 1950"}})},
      {19, screenRow({{1, "Place1:"}, {9, "Oak Hill"}, {36, "Place2:"}, {44, "Cook"}})},
      {20, screenRow({{1, "Place3:"}, {9, "Illinois"}, {36, "Place4:"}, {44, "USA"}})},
      {21, std::string(79, '=') + " "},
      {23, std::string(80, ' ')},
  };
  for (const auto& [row, text] : expected) EXPECT_EQ(rowText(screen, row), text) << "row " << row;
  EXPECT_EQ(cellAt(screen, 3, 10), (Cell{'J', 7, 1}));
  // The last cell of the screen has the normal colours too, so the background reaches the corner.
  EXPECT_EQ(cellAt(screen, 25, 80), (Cell{' ', 7, 1}));
}

// The header line sets the count to 5 although only two people are stored. The scan goes by that
// count, so RINs 3 to 5 are tested as records of zeros.
TEST(SearchScanEnds, SlotsPastTheEndOfTheFileAreTestedAsZeroRecords) {
  const testing::TempDatabase database(R"(
person 1
  name Ann /Jones/
  sex M
person 2
  name Bea /Jones/
header INDIV2.DAT "    5     "
)");
  const std::string& directory = database.dir;
  {
    Session s;  // no condition: RINs 3 to 5 are offered as empty records
    // Four refusals lead past RINs 1 to 4, and the last Y accepts RIN 5.
    s.keys({kF1, 'N', 'Y', 'N', 'Y', 'N', 'Y', 'N', 'Y', 'Y'});
    EXPECT_EQ(s.search(directory), 5);
    EXPECT_EQ(s.offered(), (std::vector<int>{1, 2, 3, 4, 5}));
    // The sex of a zero record is a zero byte, which is drawn as it stands. The string is built by
    // count because a literal would be cut off at the zero.
    EXPECT_EQ(rowText(s.console.screen, 3),
              screenRow({{1, "Surname:"}, {28, "Given1:"}, {54, "Sex:"}, {59, std::string(1, '\0')}}));
    EXPECT_EQ(rowText(s.console.screen, 6), screenRow({{1, "Birth date:"}, {13, " ___ ____ _____"}}));
  }
  {
    Session s;  // a condition no empty record meets
    // Sex M is met by RIN 1 alone. After its refusal the scan runs on through RIN 5, so the record
    // left in the session is a zero one.
    s.keys({kTab, kTab, 'M', kF1, 'N', 'Y'});
    EXPECT_EQ(s.search(directory), 0);
    EXPECT_EQ(s.offered(), (std::vector<int>{1}));
    EXPECT_EQ(s.record.surname, 0);
    EXPECT_EQ(s.record.sex, '\0');
  }
}

// With a count of 0 no question is asked, and the search message is the last thing in row 23.
TEST(SearchScanEnds, EmptyDatabaseEndsAtOnceWithNoMatch) {
  const testing::TempDatabase database("header INDIV2.DAT \"0         \"\n");
  const std::string& directory = database.dir;
  Session s;
  s.keys({kF1});
  EXPECT_EQ(s.search(directory), 0);
  EXPECT_TRUE(s.offered().empty());
  EXPECT_EQ(s.terminal.row23.back(), "Searching ...");
}

// Only the very last of 2501 records fits, so a scan that stopped one short or dropped a partly
// filled last block would return 0. The session's record must also be the accepted one, hence the
// comparison with a direct read.
TEST(SearchScanEnds, LastRecordIsTested) {
  std::string description;
  for (int rin = 1; rin <= 2500; ++rin) description += "person " + std::to_string(rin) + "\n  name /Many/\n";
  description += "person 2501\n  name /Last/\n";
  const testing::TempDatabase database(description);
  const std::string& directory = database.dir;
  Session s;
  s.type("last");
  s.keys({kF1, 'Y'});
  EXPECT_EQ(s.search(directory), 2501);
  EXPECT_EQ(s.offered(), (std::vector<int>{2501}));
  EXPECT_EQ(s.record.surname, readIndividual(hostDatabase(directory), 2501).surname);
}

TEST(SearchScanEnds, RecordsOnEitherSideOfEveryReadAreTested) {
  // The file is read in blocks of 1024 slots from slot 0, the header.
  const std::vector<int> edges = {1, 2, 1023, 1024, 1025, 2047, 2048, 2100};
  std::string description;
  // People away from the edges get another surname, so a record skipped or read twice at a block
  // boundary changes the list of offers.
  for (int rin = 1; rin <= 2100; ++rin) {
    bool edge = std::find(edges.begin(), edges.end(), rin) != edges.end();
    description += "person " + std::to_string(rin) + (edge ? "\n  name /Edge/\n" : "\n  name /Many/\n");
  }
  const testing::TempDatabase database(description);
  Session s;
  s.type("edge");
  s.keys({kF1});
  for (std::size_t i = 0; i < edges.size(); ++i) s.keys({'N', 'Y'});
  EXPECT_EQ(s.search(database.dir), 0);
  EXPECT_EQ(s.offered(), edges);
  // Every offer was refused, yet the record still holds RIN 2100: the scan leaves the last record
  // it read.
  EXPECT_EQ(s.record.surname, readIndividual(hostDatabase(database.dir), 2100).surname) << "the last record read";
}

TEST(SearchScanEnds, MissingIndividualFileIsReported) {
  const testing::TempDatabase database("person 1\nomit INDIV2.DAT\n");
  const std::string& directory = database.dir;
  Session s;
  s.keys({kF1});
  try {
    // Session::search catches only KeyScriptEnded, so the database error passes through to the
    // handler below.
    s.search(directory);
    FAIL() << "no error";
  } catch (const MerlixError& error) {
    EXPECT_EQ(error.number, kInputPastEnd);  // its header cannot be read
  }
}

// One filled search field, given by its index in SearchCriteria::fields, and whether the test's
// record should then match. The value lists the typed text, a name record number, the four date
// bytes, the accepted sex and a list of name record numbers.
struct MatchCase {
  const char* name;
  int field;
  SearchField value;
  bool matches;
};

// A field sets a condition through its number, date, accepted sex or list, not through its typed
// text. A list matches when the record's number is in it, as 10 is in {3, 10, 20}. Dates must
// agree in all four bytes: the qualifier case differs only in the third and the dual year only in
// the fourth.
TEST(MatchesCriteria, EveryFilledFieldMustMatchExactly) {
  IndividualRecord record;
  record.surname = 10;
  record.given1 = 11;
  record.title = 12;
  record.sex = 'F';
  record.death.date = {0x76, 0x20, 0xB2, 0x00};
  record.burial.date = {0x6D, 0x61, 0x32, 0x01};
  record.burial.place4 = 40;
  namespace f = search_field;
  const MatchCase cases[] = {
      {"surname", f::kSurname, {"", 10, {}, "", {}}, true},
      {"other surname", f::kSurname, {"", 9, {}, "", {}}, false},
      {"given2 absent in the record", f::kGiven2, {"", 11, {}, "", {}}, false},
      {"title", f::kTitle, {"", 12, {}, "", {}}, true},
      {"sex", f::kSex, {"F", 0, {}, "F", {}}, true},
      {"other sex", f::kSex, {"M", 0, {}, "M", {}}, false},
      {"a sex text alone sets no condition", f::kSex, {"M", 0, {}, "", {}}, true},
      {"death date", f::eventDate(kDeath), {"", 0, {0x76, 0x20, 0xB2, 0x00}, "", {}}, true},
      {"death date other qualifier", f::eventDate(kDeath), {"", 0, {0x76, 0x20, 0xB1, 0x00}, "", {}}, false},
      {"birth date not stored", f::eventDate(kBirth), {"", 0, {0x76, 0x20, 0xB2, 0x00}, "", {}}, false},
      {"dual year", f::eventDate(kBurial), {"", 0, {0x6D, 0x61, 0x32, 0x00}, "", {}}, false},
      {"burial place4", f::eventPlace(kBurial, 4), {"", 40, {}, "", {}}, true},
      {"burial place4 on the death", f::eventPlace(kDeath, 4), {"", 40, {}, "", {}}, false},
      {"a text alone sets no condition", f::kGiven3, {"Carl", 0, {}, "", {}}, true},
      {"surname among several", f::kSurname, {"", 0, {}, "", {3, 10, 20}}, true},
      {"surname not among several", f::kSurname, {"", 0, {}, "", {3, 9, 20}}, false},
      {"burial place4 among several", f::eventPlace(kBurial, 4), {"", 0, {}, "", {40, 41}}, true},
  };
  // Criteria with nothing filled in match any record, which is why F1 on an empty form offers
  // everyone.
  EXPECT_TRUE(testing::matchesCriteria(SearchCriteria{}, record));
  for (const MatchCase& c : cases) {
    // Fresh criteria for each case keep the field under test the only one that is filled.
    SearchCriteria criteria;
    criteria.fields[static_cast<std::size_t>(c.field)] = c.value;
    EXPECT_EQ(testing::matchesCriteria(criteria, record), c.matches) << c.name;
  }
}

}  // namespace
}  // namespace merlix
