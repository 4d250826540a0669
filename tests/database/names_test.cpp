/*
 * Checks how texts are read from the NAME2.DAT dictionary, how names and places are put together
 * from them, and how a typed text is searched for in its tree of records. Apart from the last, the
 * tests describe a small database in the builder's text language, which is written to a temporary
 * directory; some then change, rename or leave out the dictionary. Searches mostly go through a
 * helper that pairs the look-up with the on-screen message, with a terminal that records whether
 * the user was stopped. The last test follows record links through a sample database.
 */
#include "database/names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "builder/paf_builder.h"
#include "database/records.h"
#include "platform/error.h"
#include "search/search_form.h"
#include "support/counting_files.h"
#include "support/host_files.h"
#include "support/memory_terminal.h"
#include "support/screen_rows.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

using merlix::testing::hostDatabase;

using Database = merlix::testing::TempDatabase;

// Stands in for a first given name that is absent or empty, even when later given names exist.
const std::string kUnderscores16(16, '_');
// Stands in for each of the first three place parts when it is absent; an absent fourth part adds
// nothing.
const std::string kPlaceGap(12, '_');

// Keeps what the screen showed each time the program waited for a key.
class RecordingTerminal : public Terminal {
 public:
  // Key presses the test still allows. With the default of 0, an unexpected wait for a key ends
  // the test with an exception instead of passing unnoticed.
  int keysLeft = 0;
  std::vector<TextScreen> shown;
  int readKey(bool) override {
    if (keysLeft == 0) throw KeyScriptEnded{};
    --keysLeft;
    // The code of Enter, the key that the not-found message asks for.
    return 13;
  }
  // Stores a copy, because the message is wiped from the caller's screen once the key is read.
  void present(const TextScreen& screen) override { shown.push_back(screen); }
  void tone(int, int) override {}
  void bell() override {}
};

// findName as the search form uses it: a text the tree does not hold costs the user the
// not-found message, and the field gets no number.
std::int32_t findOnForm(const std::string& dir, std::string_view typed, Console& console) {
  const std::optional<std::int32_t> found = findName(hostDatabase(dir), typed);
  if (!found) showNameNotFound(console);
  // 0 can mean no number because look-ups treat record 0 as the empty text.
  return found.value_or(0);
}

// A name tree whose first record links to itself both ways, in a NAME2.DAT far longer than
// any link reaches: the look-up ends, and reads the file once.
TEST(NamesLookUp, ALoopingTreeInAHugeFileEndsAfterOneReading) {
  Database db("person 1\n name John /Smith/\n");
  const std::string path = db.dir + "NAME2.DAT";
  std::string names = db.readFile("NAME2.DAT");
  // The loop visits the two links of record 1, which starts one record length into the file. The
  // links lie on either side of the seventeen bytes of text, at offsets 0 and 19, low byte first,
  // so 1 then 0 makes each point back to record 1.
  for (std::size_t link : {kNameLength + 0, kNameLength + 19}) {
    names[link] = 1;
    names[link + 1] = 0;
  }
  db.writeFile("NAME2.DAT", names);
  // Grows the file to 200 MiB of mostly zero bytes. If the search limited its steps by the file
  // size, the loop would run for millions of turns before ending.
  std::filesystem::resize_file(path, std::uintmax_t{200} << 20);
  testing::CountingFileSystem counting(testing::hostFiles());
  const merlix::Database database = databaseAt(counting, db.dir);
  // One text sorts before the stored names and the other after them, so the search takes each of
  // the two links.
  for (const char* typed : {"AAAA", "ZZZZ"}) EXPECT_EQ(findName(database, typed), std::nullopt) << typed;
  EXPECT_EQ(counting.opensOf("NAME2.DAT"), 2);  // once for each look-up
}

TEST(Names, FullNames) {
  struct Case {
    const char* name;  // the builder's name line
    std::string full;
  };
  // Slashes enclose the surname and quotes make one text of several words. The surname is put in
  // capitals, while given names and the title after it keep their case. An empty title leaves no
  // blank at the end, and blanks stored after Ed are dropped.
  const Case cases[] = {
      {"John Henry /Smith/", "John Henry SMITH"},
      {"/Smith/", kUnderscores16 + " SMITH"},
      {"", kUnderscores16},
      {"Mary", "Mary"},
      {"John /Smith/ Jr.", "John SMITH Jr."},
      {"John /Smith/ \"\"", "John SMITH"},
      {"John /mcDonald/", "John MCDONALD"},
      {"Anna Lou Belle /van Dyke/ \"Dr. med\"", "Anna Lou Belle VAN DYKE Dr. med"},
      {"\"Ed  \" /Ray/", "Ed RAY"},
  };
  // One database serves all cases: case i is person i + 1, since records are numbered from 1.
  std::string description;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    description += "person " + std::to_string(i + 1) + "\n name " + cases[i].name + "\n";
  Database db(description);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(fullName(hostDatabase(db.dir), readIndividual(hostDatabase(db.dir), static_cast<std::int32_t>(i + 1))),
              cases[i].full)
        << cases[i].name;
}

TEST(Names, GivenNamesAfterAnEmptyOneStillShow) {
  // given2 and given3 are tested on their texts, given1 too: an empty first given name gets the
  // placeholder even when later ones are there.
  Database db("person 1\n name \"\" Lou /Ray/\n");
  EXPECT_EQ(fullName(hostDatabase(db.dir), readIndividual(hostDatabase(db.dir), 1)), kUnderscores16 + " Lou RAY");
}

TEST(Names, PlaceTexts) {
  struct Case {
    const char* places;  // after '@', or "" for none
    std::string text;
  };
  const Case cases[] = {
      {"", kPlaceGap + ", " + kPlaceGap + ", " + kPlaceGap},
      {", Sangamon, , USA", kPlaceGap + ", Sangamon, " + kPlaceGap + ", USA"},
      {"Springfield, Sangamon, Illinois, USA", "Springfield, Sangamon, Illinois, USA"},
      {"Springfield", "Springfield, " + kPlaceGap + ", " + kPlaceGap},
      {"\"\", Kent", ", Kent, " + kPlaceGap},  // a part present with the empty text
  };
  std::string description;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Without a place the line has no @ at all, which differs from a place whose parts are empty.
    std::string at = *cases[i].places ? std::string(" @ ") + cases[i].places : "";
    description += "person " + std::to_string(i + 1) + "\n christening 1890" + at + "\n";
    // The marriage gets the same place as the christening, so one expected text checks both kinds
    // of record.
    description += "family " + std::to_string(i + 1) + "\n marriage 1890" + at + "\n";
  }
  Database db(description);
  const std::string noPlace = kPlaceGap + ", " + kPlaceGap + ", " + kPlaceGap;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto n = static_cast<std::int32_t>(i + 1);
    EXPECT_EQ(placeText(hostDatabase(db.dir), eventEntry(readIndividual(hostDatabase(db.dir), n), kChristening)).text(),
              cases[i].text)
        << cases[i].places;
    // No birth was described, so a place here would mean that the christening had been read in its
    // stead.
    EXPECT_EQ(placeText(hostDatabase(db.dir), eventEntry(readIndividual(hostDatabase(db.dir), n), kBirth)).text(),
              noPlace);
    EXPECT_EQ(placeText(hostDatabase(db.dir), readMarriage(hostDatabase(db.dir), n).marriage).text(), cases[i].text)
        << cases[i].places;
  }
}

TEST(Names, LookUpTexts) {
  // A namerecord line gives the record number, its two links and the text. Records 4 and 5 fill
  // all seventeen bytes, leaving no room for an end mark, so reading has to stop by length
  // whatever the low byte of the following link is.
  Database db(
      "word Smith\n"
      "namerecord 2 0 0 \"Blanks   \"\n"
      "namerecord 3 0 0 \"\"\n"
      "namerecord 4 0 1 SeventeenLetters1\n"    // full, then a link whose low byte is 1
      "namerecord 5 0 256 SeventeenLetters2\n"  // full, then a link whose low byte is 0
      "namerecord 6 0 0 \"\\x82t\\xe9\"\n"
      "truncate NAME2.DAT 150\n");  // record 7 cut after 3 bytes of text
  EXPECT_EQ(lookUpName(hostDatabase(db.dir), 0), "");
  EXPECT_EQ(lookUpName(hostDatabase(db.dir), 1), "Smith");
  // Trailing blanks are dropped on reading, though the search still compares them.
  EXPECT_EQ(lookUpName(hostDatabase(db.dir), 2), "Blanks");
  EXPECT_EQ(lookUpName(hostDatabase(db.dir), 3), "");
  EXPECT_EQ(lookUpName(hostDatabase(db.dir), 4), "SeventeenLetters1");
  EXPECT_EQ(lookUpName(hostDatabase(db.dir), 5), "SeventeenLetters2");
  // Bytes above 127 come back unchanged.
  EXPECT_EQ(lookUpName(hostDatabase(db.dir), 6), "\x82t\xe9");
  // A record past the end of the file reads as the empty text; only a negative number is an error.
  EXPECT_EQ(lookUpName(hostDatabase(db.dir), 8), "");
  EXPECT_EQ(lookUpName(hostDatabase(db.dir), 32767), "");
  try {
    lookUpName(hostDatabase(db.dir), -1);
    FAIL();
  } catch (const MerlixError& e) {
    EXPECT_EQ(e.number, kBadRecordNumber);
  }
}

TEST(Names, FindNameFindsEveryTextOfTheTreeWhateverItsCase) {
  // Smit, Smith and smithson begin alike, so a comparison that stopped at the shorter text would
  // confuse them. The entries must stay distinct with case ignored, or the lower-case search could
  // return the number of another entry.
  const char* texts[] = {"Smith", "smithson", "Smit", "Abbot", "zoe", "O'Neil", "Mc Kay", "\x80ngel", "Z", "a"};
  std::string description;
  for (const char* t : texts) description += std::string("word \"") + t + "\"\n";
  Database db(description);
  RecordingTerminal terminal;
  Console console{TextScreen{}, terminal};
  for (const char* t : texts) {
    std::int32_t n = findOnForm(db.dir, t, console);
    // Stops the test here, since record 0 would only give the empty text below.
    ASSERT_NE(n, 0) << t;
    EXPECT_EQ(lookUpName(hostDatabase(db.dir), n), t);
    std::string lower = t;
    // The cast matters for the entry that starts with byte 0x80, which may be negative as a plain
    // char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(findOnForm(db.dir, lower, console), n) << lower;
  }
  EXPECT_TRUE(terminal.shown.empty());
}

TEST(Names, FindNameReportsATextNotInTheTree) {
  struct Case {
    const char* description;
    const char* typed;
  };
  // In the two-record loop both links of record 1 lead to 2 and both of record 2 lead to 1, so Z
  // goes from M to K and back to M whichever side is taken. The search has to end by itself and
  // report the text as not found.
  const Case cases[] = {
      {"word Smith\nword Jones\nword Brown\n", "Smyth"},
      {"word Smith\n", "Smit"},
      {"word \"Smith  \"\n", "Smith"},                      // stored blanks must match too
      {"namerecord 1 2 2 M\nnamerecord 2 1 1 K\n", "Z"},    // a loop
      {"namerecord 1 1 1 M\n", "A"},                        // a record that is its own child
      {"namerecord 1 -1 -1 M\n", "A"},                      // a negative link
      {"namerecord 1 0 9 M\n", "Z"},                        // a link past the end
      {"namerecord 1 0 2 M\ntruncate NAME2.DAT 42\n", ""},  // empty key, slot 2 past the end
      {"truncate NAME2.DAT 0\n", "Smith"},                  // no records at all
  };
  for (const Case& c : cases) {
    Database db(c.description);
    RecordingTerminal terminal;
    // Allows exactly one key press: a second wait throws, and a message that did not wait leaves
    // the count at 1.
    terminal.keysLeft = 1;
    Console console{TextScreen{}, terminal};
    // Set before the search so that the cells of the message can be told from untouched ones,
    // which have colours 7 and 0.
    setColours(console.screen, 14, 4);
    EXPECT_EQ(findOnForm(db.dir, c.typed, console), 0) << c.description;
    EXPECT_EQ(terminal.keysLeft, 0);
    ASSERT_EQ(terminal.shown.size(), 1u);
    const TextScreen& seen = terminal.shown[0];
    // The message has 41 characters, and 39 blanks fill the row of 80.
    EXPECT_EQ(rowText(seen, 23), "Name not found in NAME2.DAT.  Hit <Enter>" + std::string(39, ' '));
    EXPECT_EQ(cellAt(seen, 23, 1), (Cell{'N', 14, 4}));
    // After the key, the message is overwritten with blanks in the current colours up to column
    // 60; column 61 was never written.
    EXPECT_EQ(cellAt(console.screen, 23, 1), (Cell{' ', 14, 4}));
    EXPECT_EQ(cellAt(console.screen, 23, 60), (Cell{' ', 14, 4}));
    EXPECT_EQ(cellAt(console.screen, 23, 61), (Cell{' ', 7, 0}));
  }
}

TEST(Names, FindNameComparesFullTextsByTheirSeventeenBytes) {
  // This text has sixteen letters, one short of the field, so it is the longest here that still
  // has a spare byte after it.
  Database db("word SeventeenLetters\nword Abc\n");
  RecordingTerminal terminal;
  Console console{TextScreen{}, terminal};
  std::int32_t n = findOnForm(db.dir, "SEVENTEENLETTERS", console);
  EXPECT_NE(n, 0);
  EXPECT_EQ(lookUpName(hostDatabase(db.dir), n), "SeventeenLetters");
  // With the 1 added, the text fills the field and the next byte is the low byte of a link. A
  // comparison running past seventeen bytes would take that byte for part of the text.
  Database full("namerecord 1 0 1 SeventeenLetters1\n");
  EXPECT_EQ(findOnForm(full.dir, "seventeenletters1", console), 1);
}

TEST(Names, ADictionaryNamedInLowerCaseIsRead) {
  Database db("person 1\n name John /Smith/\n");
  // Copies on a case-sensitive system may have lower-case names, and both reading by number and
  // searching have to find the file.
  std::filesystem::rename(db.dir + "NAME2.DAT", db.dir + "name2.dat");
  RecordingTerminal terminal;
  Console console{TextScreen{}, terminal};
  EXPECT_EQ(fullName(hostDatabase(db.dir), readIndividual(hostDatabase(db.dir), 1)), "John SMITH");
  EXPECT_EQ(lookUpName(hostDatabase(db.dir), findOnForm(db.dir, "smith", console)), "Smith");
  EXPECT_TRUE(terminal.shown.empty());
}

TEST(Names, MissingDictionaryFails) {
  // The builder still writes a person who refers to the dictionary, but leaves the dictionary
  // itself out.
  Database db("person 1\n name John\nomit NAME2.DAT\n");
  MemoryTerminal terminal;
  Console console{TextScreen{}, terminal};
  // The unary plus turns each lambda into a plain function pointer, giving both the one type that
  // the list needs. In the first call the search throws before the not-found message, so a missing
  // file is not taken for a missing name.
  for (auto call : {+[](const std::string&d, Console&c) { findOnForm(d, "X", c); },
                    +[](const std::string&d, Console&) { lookUpName(hostDatabase(d), 1); }}) {
    try {
      call(db.dir, console);
      // Records the failure without leaving the test, so the second call is still tried.
      ADD_FAILURE();
    } catch (const MerlixError& e) {
      EXPECT_EQ(e.number, kFileNotFound);
    }
  }
}

}  // namespace
}  // namespace merlix

namespace merlix {
namespace {

TEST(SampleDatabase, EdmundsFamilyIsThere) {
  const testing::TempDatabase sample = testing::TempDatabase::sampleCopy();
  const merlix::Database db = hostDatabase(sample.dir);
  EXPECT_EQ(readLastRecordNumber(db, DatabaseFile::Individuals), 33);
  EXPECT_EQ(readLastRecordNumber(db, DatabaseFile::Marriages), 10);
  IndividualRecord edmund = readIndividual(db, 1);
  EXPECT_EQ(fullName(db, edmund), "Edmund Josiah THORNBURY");
  EXPECT_EQ(placeText(db, eventEntry(edmund, kBirth)).text(), "Ashgrove, Dunmore, Ohio, USA");
  MarriageRecord parents = readMarriage(db, edmund.parentsMarriage);
  EXPECT_EQ(fullName(db, readIndividual(db, parents.husband)), "Josiah Abel THORNBURY");
  EXPECT_EQ(fullName(db, readIndividual(db, parents.wife)), "Clara WEXLEY");
  // Two marriages, the second to Martha Quill.
  MarriageRecord first = readMarriage(db, edmund.ownMarriage);
  // A man's marriages form a chain: his own record gives the first, each marriage gives the next
  // through the husband's link, and 0 ends it.
  MarriageRecord second = readMarriage(db, first.husbandNextMarriage);
  EXPECT_EQ(fullName(db, readIndividual(db, second.wife)), "Martha QUILL");
  EXPECT_EQ(second.husbandNextMarriage, 0);
  // Samuel, a son of the first marriage, married twice as well.
  IndividualRecord samuel = readIndividual(db, 4);
  // Both fields hold a marriage number, so equal values make Samuel a child of Edmund's first
  // marriage.
  EXPECT_EQ(samuel.parentsMarriage, edmund.ownMarriage);
  EXPECT_NE(readMarriage(db, samuel.ownMarriage).husbandNextMarriage, 0);
  // Sex D marks a deleted individual, whose record keeps its number among the 33.
  EXPECT_EQ(readIndividual(db, 17).sex, 'D');
}

}  // namespace
}  // namespace merlix
