/*
 * Exports small databases to GEDCOM and compares the text that comes out. Most tests describe a
 * database in the builder's text form, pass it to exportOf, cut one record out of the result with
 * recordLines and pick lines from it with linesWith. Tables of cases drive the parameterized tests
 * for dates, places, status words, names, references and note lines. A few tests call gedcomDate,
 * gedcomPieces, gedcomHostText and writeGedcomLine directly, where a rule is easier to pin down
 * without a database. The end of the file covers families, selections, broken links, output blocks
 * and threads.
 */
#include "gedcom/gedcom_export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "database/database_reading.h"
#include "database/records.h"
#include "gedcom/gedcom_dates.h"
#include "gedcom/gedcom_lines.h"
#include "support/exported_gedcom.h"
#include "support/host_files.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

using Exported = testing::ExportedGedcom;

// Builds the database, exports it and lets it go on return, so callers work on the text alone. The
// date and version are fixed to keep the header comparable, and the "@" in the submitter's name
// makes the header test cover its doubling.
Exported exportOf(const std::string& description, std::optional<std::vector<std::int32_t>> selection = {}) {
  const testing::TempDatabase db(description);
  GedcomHeader header{"9.9", {2026, 12, 21}, "A@B", "x.ged"};
  header.databaseName = "PAF";
  header.content = "Every individual of the PAF 2.x database in PAF";
  Exported exported = testing::exportedGedcom(db.dir, header, selection);
  // ADD_FAILURE lets the function go on and return its value; an ASSERT macro can be used only
  // where the function returns void.
  if (exported.failure) ADD_FAILURE() << "the export failed: " << exported.failure->detail;
  return exported;
}

// The lines of one record (from "0 @ID@ ..." to the next level 0), CR LF removed.
std::vector<std::string> recordLines(const std::string& text, const std::string& id) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Decided anew at each level 0 line, so the record ends where the next one begins. The "@ "
    // after the ID keeps "I1" from matching "I10". An ID that was not exported gives an empty
    // list, which tests use to show that a record was left out.
    if (line.starts_with("0 ")) inside = line.starts_with("0 @" + id + "@ ");
    if (inside) lines.push_back(line);
  }
  return lines;
}

// The lines of a record with the given tag (whole lines).
std::vector<std::string> linesWith(const std::vector<std::string>& lines, std::string_view prefix) {
  std::vector<std::string> found;
  // This is a plain prefix match, so a longer prefix narrows the choice: "2 FORM P" finds the
  // place form and passes over the LINEAGE-LINKED line.
  for (const std::string& line : lines)
    if (line.starts_with(prefix)) found.push_back(line);
  return found;
}

TEST(GedcomFile, HeaderSubmitterAndTrailerWithCrLf) {
  const Exported exported = exportOf("person 1\n name John /Smith/\n sex M\n");
  EXPECT_TRUE(exported.text.starts_with(
      "0 HEAD\r\n1 SOUR MERLIX\r\n2 VERS 9.9\r\n2 NAME Merlix\r\n2 DATA PAF\r\n1 DATE 21 DEC 2026\r\n1 SUBM "
      "@U1@\r\n1 FILE x.ged\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n1 CHAR UTF-8\r\n1 PLAC\r\n2 FORM "
      "City, County, State, Country\r\n1 NOTE Every individual of the PAF 2.x database in PAF\r\n0 @U1@ SUBM\r\n1 "
      "NAME A@@B\r\n0 @I1@ INDI\r\n"));
  EXPECT_TRUE(exported.text.ends_with("1 RIN 1\r\n0 TRLR\r\n"));
  // The two comparisons above cover just the ends of the text; this loop checks the line ends in
  // between as well, so a bare LF anywhere fails.
  for (std::size_t i = 0; i < exported.text.size(); ++i) {
    if (exported.text[i] == '\n') {
      ASSERT_EQ(exported.text[i - 1], '\r') << i;
    }
  }
}

// A stored date of four bytes and the DATE value it must become. The name also serves as the name
// of the test, so it has to be unique and made of letters and digits.
struct DateCase {
  const char* name;
  EventDate bytes;
  const char* expected;  // nullptr: no DATE line
};

// GoogleTest finds this by argument type and prints the name in place of the bytes of the struct.
void PrintTo(const DateCase& c, std::ostream* out) { *out << c.name; }

// Values in parentheses are GEDCOM date phrases, used where the stored parts make no valid date: a
// missing month or year, a day the month lacks, or a second year that is not the next one. For a
// dual year, 29 February is judged by the second year in the Julian calendar, so 1699/00 and
// 1799/00 are dates while 1698/ 1699 is a phrase. A single year follows the Gregorian rule, so 29
// February 1700 is a phrase too. Years below 100 are written with three digits.
const DateCase kDates[] = {
    {"DayMonthYear", {0x76, 0x20, 0xB2, 0}, "12 JAN 1890"},
    {"About", {0x76, 0x20, 0xB1, 0}, "ABT 12 JAN 1890"},
    {"BeforeMonthYear", {0x74, 0x92, 0x80, 0}, "BEF MAY 1865"},
    {"After", {0x74, 0x92, 0x83, 0}, "AFT MAY 1865"},
    {"YearAlone", {0x76, 0x20, 0x02, 0}, "1890"},
    {"DualYear", {0x6D, 0x61, 0x32, 1}, "12 FEB 1750/51"},
    {"DualYearOverACentury", {0x70, 0x70, 0x02, 1}, "1799/00"},
    {"DualYearWithoutDay", {0x70, 0xF0, 0x02, 1}, "1807/08"},
    {"LeapDay", {0x7D, 0x01, 0x76, 0}, "29 FEB 2000"},
    {"StatusWord", {0x00, 0x07, 0x02, 0}, "(SUBMITTED)"},
    {"NotMarried", {0x00, 0x0E, 0x02, 0}, "(Not Married)"},
    {"Stillborn", {0x00, 0x09, 0x82, 0}, "(STILLBORN)"},
    {"CodeWithoutWord", {0x00, 0x0C, 0x82, 0}, nullptr},
    {"Code31", {0x00, 0x0F, 0x82, 0}, nullptr},
    {"Nothing", {0, 0, 0, 0}, nullptr},
    {"NothingButQualifier", {0, 0, 0x02, 0}, nullptr},
    {"DayAndMonthWithoutYear", {0x00, 0x00, 0xB2, 0}, "(12 Jan _____)"},
    {"BeforeWithoutYear", {0x00, 0x00, 0xB0, 0}, "(BEF 12 Jan _____)"},
    {"AboutWithoutYear", {0x00, 0x01, 0xB1, 0}, "(ABT 12 Mar _____)"},
    {"AfterMonthWithoutYear", {0x00, 0x02, 0x83, 0}, "(AFT ___ May _____)"},
    {"AboutDayWithoutMonthOrYear", {0x00, 0x00, 0x31, 0}, "(ABT 12 ____ _____)"},
    {"QualifiedPhraseWithAYear", {0x76, 0x20, 0x30, 0}, "(BEF  12 ____ 1890)"},
    {"StatusWordKeepsNoQualifier", {0x00, 0x07, 0x01, 0}, "(SUBMITTED)"},
    {"DualFebruaryInANewStyleLeapYear", {0x6A, 0x31, 0x76, 1}, "29 FEB 1699/00"},
    {"DualFebruaryOutsideALeapYear", {0x6A, 0x21, 0x76, 1}, "(29 Feb 1698/ 1699)"},
    {"DualFebruaryOnAJulianCentury", {0x70, 0x71, 0x76, 1}, "29 FEB 1799/00"},
    {"DualJanuaryIsNoFebruary", {0x6A, 0x30, 0xFE, 1}, "31 JAN 1699/00"},
    {"GregorianCenturyWithoutADualYear", {0x6A, 0x41, 0x76, 0}, "(29 Feb 1700)"},
    {"YearOne", {0x00, 0x15, 0x02, 0}, "OCT 001"},
    {"YearSeventySix", {0x04, 0xC5, 0x02, 0}, "OCT 076"},
    {"YearNinetyNine", {0x06, 0x30, 0x86, 0}, "1 JAN 099"},
    {"YearOneHundred", {0x06, 0x40, 0x02, 0}, "100"},
    {"ShortYearWithADualYear", {0x04, 0xC0, 0x02, 1}, "076/77"},
    {"MonthWithoutYear", {0x00, 0x02, 0x82, 0}, "(___ May _____)"},
    {"DayWithoutMonth", {0x76, 0x20, 0x32, 0}, "(12 ____ 1890)"},
    {"DayBeyondTheMonth", {0x76, 0x21, 0x76, 0}, "(29 Feb 1890)"},
    {"ThirtyFirstOfApril", {0x76, 0x22, 0x7E, 0}, "(31 Apr 1890)"},
    {"CenturyIsNoLeapYear", {0x76, 0xC1, 0x76, 0}, "(29 Feb 1900)"},
    {"DualYearOffsetOtherThanOne", {0x76, 0x20, 0xB2, 5}, "(12 Jan 1890/ 1895)"},
};

class GedcomDates : public ::testing::TestWithParam<DateCase> {};

TEST_P(GedcomDates, MapsEveryKindOfDate) {
  const std::optional<std::string> date = gedcomDate(GetParam().bytes);
  if (GetParam().expected == nullptr) {
    // The message is evaluated only when the check fails, which is when there is a date, so an
    // empty optional is not dereferenced.
    EXPECT_FALSE(date.has_value()) << *date;
  } else {
    EXPECT_EQ(date.value_or("(none)"), GetParam().expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, GedcomDates, ::testing::ValuesIn(kDates),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(GedcomFile, EventsOnlyWhenDateOrPlaceIsKnownAndPlacesKeepAbsentParts) {
  // Birth has a date and a place, christening and burial a place alone, and death a code that maps
  // to no word. The death therefore has nothing to say and gets no line.
  const Exported exported = exportOf(
      "person 1\n birth 1890 @ Ashgrove, , Ohio\n christening @ , , , USA\n death \"hex 00 0C 82 00\"\n"
      " burial @ \"  \", Town\n");
  const std::vector<std::string> lines = recordLines(exported.text, "I1");
  EXPECT_EQ(linesWith(lines, "1 BIRT").size(), 1u);
  // A place keeps its three commas, so a reader can tell the town from the state by position. The
  // blank after a last comma is dropped, and a part of nothing but blanks counts as absent, as in
  // the burial.
  EXPECT_EQ(linesWith(lines, "2 PLAC"),
            (std::vector<std::string>{"2 PLAC Ashgrove, , Ohio,", "2 PLAC , , , USA", "2 PLAC , Town, ,"}));
  EXPECT_TRUE(linesWith(lines, "1 DEAT").empty());  // a code without a word says nothing
  EXPECT_EQ(linesWith(lines, "2 DATE"), (std::vector<std::string>{"2 DATE 1890"}));
}

struct PlaceCase {
  const char* parts;     // as the description writes them, an empty part absent
  const char* expected;  // nullptr: no PLAC line
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.parts; }

// Every pattern of absent parts: each keeps its position.
const PlaceCase kPlaces[] = {
    {", , , ", nullptr},
    {"Ashgrove, , , ", "Ashgrove, , ,"},
    {", Dunmore, , ", ", Dunmore, ,"},
    {", , Ohio, ", ", , Ohio,"},
    {", , , USA", ", , , USA"},
    {"Ashgrove, Dunmore, , ", "Ashgrove, Dunmore, ,"},
    {"Ashgrove, , Ohio, ", "Ashgrove, , Ohio,"},
    {"Ashgrove, , , USA", "Ashgrove, , , USA"},
    {", Dunmore, Ohio, ", ", Dunmore, Ohio,"},
    {", Dunmore, , USA", ", Dunmore, , USA"},
    {", , Utah, USA", ", , Utah, USA"},
    {"Harlan, Lancaster, Pennsylvania, ", "Harlan, Lancaster, Pennsylvania,"},
    {"Ashgrove, Dunmore, , USA", "Ashgrove, Dunmore, , USA"},
    {"Ashgrove, , Ohio, USA", "Ashgrove, , Ohio, USA"},
    {", Dunmore, Ohio, USA", ", Dunmore, Ohio, USA"},
    {"Ashgrove, Dunmore, Ohio, USA", "Ashgrove, Dunmore, Ohio, USA"},
    {"\"  \", \" Dunmore \", \" \", \"\"", ", Dunmore, ,"},  // blank texts are absent parts
};

class GedcomPlaces : public ::testing::TestWithParam<PlaceCase> {};

// The same parts go to a birth and to a marriage, because individuals and families must write
// places alike. With four absent parts neither record may have a PLAC line.
TEST_P(GedcomPlaces, WriteAllFourPositions) {
  const Exported exported = exportOf(std::string("person 1\n birth @ ") + GetParam().parts +
                                     "\nfamily 1\n marriage @ " + GetParam().parts + "\n");
  const std::vector<std::string> expected = GetParam().expected
                                                ? std::vector<std::string>{std::string("2 PLAC ") + GetParam().expected}
                                                : std::vector<std::string>{};
  EXPECT_EQ(linesWith(recordLines(exported.text, "I1"), "2 PLAC"), expected);
  EXPECT_EQ(linesWith(recordLines(exported.text, "F1"), "2 PLAC"), expected);
}

// No name generator is given here: the parts hold commas and blanks, which test names cannot, so
// the cases are numbered.
INSTANTIATE_TEST_SUITE_P(Table, GedcomPlaces, ::testing::ValuesIn(kPlaces));

// Each status word in each event: its phrase, an age at death, and a marriage that is none.
struct StatusCase {
  const char* word;
  const char* age;  // the AGE of a death or burial, or nullptr
};

void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.word; }

// STILLBORN, INFANT and CHILD are also age words in GEDCOM, so a death or burial carries them a
// second time as its AGE. The other words appear in the date phrase alone.
const StatusCase kStatusWords[] = {
    {"SEE NOTES", nullptr},   {"SUBMITTED", nullptr}, {"CLEARED", nullptr},       {"UNCLEARED", nullptr},
    {"COMPLETED", nullptr},   {"CANCELLED", nullptr}, {"STILLBORN", "STILLBORN"}, {"INFANT", "INFANT"},
    {"DNS/CAN", nullptr},     {"DNS", nullptr},       {"BIC", nullptr},           {"CHILD", "CHILD"},
    {"Not Married", nullptr},
};

class GedcomStatusWords : public ::testing::TestWithParam<StatusCase> {};

TEST_P(GedcomStatusWords, InEveryEvent) {
  const std::string word = GetParam().word;
  // The word is quoted because some words contain a blank. The place gives each event a line after
  // the date, which shows where AGE goes: between DATE and PLAC.
  const std::string date = "\"" + word + "\" @ Chapel";
  const Exported exported = exportOf("person 1\n birth " + date + "\n christening " + date + "\n death " + date +
                                     "\n burial " + date + "\nfamily 1\n husband 1\n marriage " + date + "\n");
  const std::vector<std::string> person = recordLines(exported.text, "I1");
  const std::string phrase = "2 DATE (" + word + ")";
  for (const char* event : {"1 BIRT", "1 CHR", "1 DEAT", "1 BURI"}) {
    auto at = std::find(person.begin(), person.end(), event);
    ASSERT_NE(at, person.end()) << event;
    std::vector<std::string> lines{event, phrase};
    // A birth or christening with the word INFANT gets the phrase but no AGE line.
    const bool death = std::string_view(event) == "1 DEAT" || std::string_view(event) == "1 BURI";
    if (death && GetParam().age) lines.push_back(std::string("2 AGE ") + GetParam().age);
    lines.push_back("2 PLAC Chapel, , ,");
    EXPECT_EQ(std::vector<std::string>(at, std::min(at + static_cast<std::ptrdiff_t>(lines.size()), person.end())),
              lines)
        << event;
  }
  const std::vector<std::string> family = recordLines(exported.text, "F1");
  // "Not Married" is the one word that changes the shape of the marriage: TYPE Unmarried takes the
  // place of the DATE phrase. Both shapes have three lines, so the whole family record can be
  // compared with one list below.
  const std::vector<std::string> marriage =
      word == "Not Married" ? std::vector<std::string>{"1 MARR", "2 TYPE Unmarried", "2 PLAC Chapel, , ,"}
                            : std::vector<std::string>{"1 MARR", phrase, "2 PLAC Chapel, , ,"};
  EXPECT_EQ(family,
            (std::vector<std::string>{"0 @F1@ FAM", "1 HUSB @I1@", marriage[0], marriage[1], marriage[2], "1 RIN 1"}));
}

INSTANTIATE_TEST_SUITE_P(Table, GedcomStatusWords, ::testing::ValuesIn(kStatusWords));

TEST(GedcomFile, NotMarriedWithoutAPlaceIsAMarriageOfTypeUnmarriedAlone) {
  // The family has neither partners, place nor real date. The word by itself is enough for a MARR
  // line, unlike a code without a word, which gives no event.
  const Exported exported = exportOf("family 3\n marriage \"Not Married\"\n");
  EXPECT_EQ(recordLines(exported.text, "F3"),
            (std::vector<std::string>{"0 @F3@ FAM", "1 MARR", "2 TYPE Unmarried", "1 RIN 3"}));
}

struct NameCase {
  const char* name;
  const char* description;
  // The NAME line comes first, then GIVN, SURN and NSFX as far as they are present, which is the
  // order in which the test collects them.
  std::vector<std::string> expected;  // NAME and its pieces
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

// Slashes mark the surname in a NAME line, so a slash inside a given name or surname becomes a
// blank there and stays in GIVN or SURN. A title is left out of the NAME line when there is no
// given name or when it contains a slash itself, but its NSFX line is still written. Without a
// surname the two slashes stay, empty.
const NameCase kNames[] = {
    {"Everything",
     "name John Henry Lee /Smith/ Jr.",
     {"1 NAME John Henry Lee /Smith/ Jr.", "2 GIVN John Henry Lee", "2 SURN Smith", "2 NSFX Jr."}},
    {"NoGivenNameLeavesTheTitleOut", "name /Smith/ Jr.", {"1 NAME /Smith/", "2 SURN Smith", "2 NSFX Jr."}},
    {"NoSurname", "name Mary", {"1 NAME Mary //", "2 GIVN Mary"}},
    {"NoName", "sex M", {"1 NAME //"}},
    {"SecondGivenNameOnly", "name \"\" Ann /Lee/", {"1 NAME Ann /Lee/", "2 GIVN Ann", "2 SURN Lee"}},
    {"BlanksAtBothEndsGo", "name \" Ann \" /\" Lee \"/", {"1 NAME Ann /Lee/", "2 GIVN Ann", "2 SURN Lee"}},
    {"SlashBecomesABlankInTheNameLineOnly", "name \"A/B\" /\"C/D\"/", {"1 NAME A B /C D/", "2 GIVN A/B", "2 SURN C/D"}},
    {"TitleWithASlashOnlyInItsOwnLine",
     "name John /Smith/ Jr/Sr",
     {"1 NAME John /Smith/", "2 GIVN John", "2 SURN Smith", "2 NSFX Jr/Sr"}},
    {"CaseAsStored", "name ann /mcDonald/", {"1 NAME ann /mcDonald/", "2 GIVN ann", "2 SURN mcDonald"}},
};

class GedcomNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(GedcomNames, WritesEachPieceThatIsPresent) {
  const Exported exported = exportOf(std::string("person 1\n ") + GetParam().description + "\n");
  const std::vector<std::string> lines = recordLines(exported.text, "I1");
  std::vector<std::string> names = linesWith(lines, "1 NAME");
  // The pieces are gathered tag by tag, so this test fixes their values and not their order within
  // the record.
  for (const char* tag : {"2 GIVN", "2 SURN", "2 NSFX"})
    for (const std::string& line : linesWith(lines, tag)) names.push_back(line);
  EXPECT_EQ(names, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, GedcomNames, ::testing::ValuesIn(kNames),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(GedcomFile, SexIsMFOrU) {
  const Exported exported = exportOf("person 1\n sex M\nperson 2\n sex F\nperson 3\n sex \" \"\nperson 4\n sex x\n");
  // The first element names its type so that the list has one to deduce; the braces after it
  // follow that type. A blank and an unknown letter both come out as U.
  for (auto [id, sex] : {std::pair{"I1", "1 SEX M"}, {"I2", "1 SEX F"}, {"I3", "1 SEX U"}, {"I4", "1 SEX U"}})
    EXPECT_EQ(linesWith(recordLines(exported.text, id), "1 SEX"), std::vector<std::string>{sex}) << id;
}

TEST(GedcomFile, TextsGoThroughCodePage437WithAtDoubled) {
  // The doubled backslashes leave the escapes for the builder to read, so the database holds the
  // raw bytes. The "xx" in the ID comes after a zero byte and must not appear in REFN.
  const Exported exported = exportOf("person 1\n name \"caf\\x82\\x01\" /\"@\\x1B\\xDB\\xFF\"/\n id \" R@1\\x00xx\"\n");
  const std::vector<std::string> lines = recordLines(exported.text, "I1");
  // Bytes 0x01 and 0x1B are written as the signs that code page 437 shows for them, not dropped as
  // control characters. In host texts, and in notes, byte 0x01 does disappear.
  EXPECT_EQ(linesWith(lines, "1 NAME"), std::vector<std::string>{"1 NAME café☺ /@@←█\u00A0/"});
  EXPECT_EQ(linesWith(lines, "1 REFN"), std::vector<std::string>{"1 REFN R@@1"});
}

TEST(GedcomHostText, InvalidUtf8BecomesReplacementCharactersAndControlBytesGo) {
  // Host texts are read as UTF-8. A sequence that starts well and breaks off becomes one
  // replacement character, while in a sequence that is wrong from its second byte on, each byte
  // becomes its own: the surrogate form of three bytes gives three. Control bytes, tab and DEL
  // among them, vanish without a trace, and "@" is doubled as in other values.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"caf\xE9.ged", "caf\uFFFD.ged"},
      {"caf\xC3\xA9 @home", "caf\u00E9 @@home"},
      {"tab\there\x7F", "tabhere"},
      {"\xF0\x9F\x98\x80", "\U0001F600"},
      {"\xE2\x82x", "\uFFFDx"},                // a sequence cut short is one character
      {"\xC0\xAF", "\uFFFD\uFFFD"},            // no overlong form
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // no surrogate
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"end\xF0\x9F", "end\uFFFD"},
      {"\x80\xBF", "\uFFFD\uFFFD"},
  };
  for (const auto& [host, value] : cases) EXPECT_EQ(gedcomHostText(host), value) << host;
}

TEST(GedcomFile, HostTextsOfTheHeaderAreValidUtf8) {
  const testing::TempDatabase db("person 1\n");
  // The header is built here and not in exportOf because its texts need bytes that are not valid
  // UTF-8. No content is set, and so no NOTE line is expected further down.
  GedcomHeader header{"9.9", {2026, 12, 21}, "Jos\xE9\x01", "caf\xE9.ged"};
  header.databaseName = "d\xFFir";
  header.placeForm = "Parish, County, Region, Country";
  const Exported exported = testing::exportedGedcom(db.dir, header, std::nullopt);
  // recordLines looks records up by ID and the header has none, so it is given one for this
  // search.
  const std::vector<std::string> lines = recordLines("0 @H@ HEAD\r\n" + exported.text.substr(7), "H");
  EXPECT_EQ(linesWith(lines, "1 FILE"), std::vector<std::string>{"1 FILE caf\uFFFD.ged"});
  EXPECT_EQ(linesWith(lines, "2 DATA"), std::vector<std::string>{"2 DATA d\uFFFDir"});
  EXPECT_EQ(linesWith(lines, "2 FORM P"), std::vector<std::string>{"2 FORM Parish, County, Region, Country"});
  EXPECT_TRUE(linesWith(lines, "1 NOTE").empty());
  EXPECT_EQ(linesWith(recordLines(exported.text, "U1"), "1 NAME"), std::vector<std::string>{"1 NAME Jos\uFFFD"});
}

TEST(GedcomFile, NotesOverSeveralRecordsWithEmptyLinesAndALongLine) {
  // The byte at position 200 has a "b" on both sides, so the line can be cut right there, into 200
  // and 100 bytes.
  const std::string longLine = std::string(150, 'a') + " " + std::string(149, 'b');  // 300 bytes
  const Exported exported =
      exportOf("person 1\n note first\n note \"\"\n note " + longLine + "\n note \"@\"\n note \"\"\n note \"\"\n");
  const std::vector<std::string> lines = recordLines(exported.text, "I1");
  std::vector<std::string> notes;
  for (const std::string& line : lines)
    if (line.starts_with("1 NOTE") || line.starts_with("2 CON")) notes.push_back(line);
  // The empty line in the middle is kept as a bare CONT, while the two empty lines at the end are
  // dropped. The long line starts with CONT because it is a new line of the note and goes on in
  // CONC because its second part is not.
  const std::vector<std::string> expected{"1 NOTE first", "2 CONT", "2 CONT " + longLine.substr(0, 200),
                                          "2 CONC " + longLine.substr(200), "2 CONT @@"};
  EXPECT_EQ(notes, expected);
  // recordLines has removed CR LF, so two bytes are added back before comparing with the limit.
  for (const std::string& line : lines) EXPECT_LE(line.size() + 2, kGedcomLineBytes);
}

TEST(GedcomFile, NotesWithoutACharacterGiveNoNote) {
  // The person links to note record 1, so there is a note to read, but its text holds nothing
  // except 0x01 bytes, which give no character.
  const Exported exported = exportOf("person 1\n set firstNotes 1\nnotes 1\n text \"\\x01\\x01\"\n");
  EXPECT_TRUE(linesWith(recordLines(exported.text, "I1"), "1 NOTE").empty());
}

// GEDCOM readers may drop blanks at the end or start of a value, so a cut avoids touching one. The
// limit counts bytes as they will be written, not as they are stored: "@" takes two, and 0xDB
// takes three in UTF-8, so a limit of 7 holds two of them.
TEST(GedcomPieces, SplitBetweenTwoCharactersThatAreNoBlanks) {
  EXPECT_EQ(gedcomPieces("abc def", 5), (std::vector<std::string_view>{"abc d", "ef"}));
  // The third argument is how many characters the value already held. After 5, the cut at 3 would
  // leave a blank at the end and the cut at 2 a blank at the start, so it falls back to 1.
  EXPECT_EQ(gedcomPieces("ab cd", 3, 5), (std::vector<std::string_view>{"a", "b c", "d"}));
  // Each possible cut touches a blank, so the full three bytes are taken.
  EXPECT_EQ(gedcomPieces("a    b", 3), (std::vector<std::string_view>{"a  ", "  b"}));  // no such place
  EXPECT_EQ(gedcomPieces("x@@y", 3), (std::vector<std::string_view>{"x@", "@y"}));      // '@' is two bytes
  EXPECT_EQ(gedcomPieces("\xDB\xDB\xDB", 7), (std::vector<std::string_view>{"\xDB\xDB", "\xDB"}));
}

// GRAMPS reads a blank into the join when the value a CONC continues has exactly four
// characters, counting what the value held before the line.
TEST(GedcomPieces, NoCutLeavesTheValueAtFourCharacters) {
  // A cut after "abcd" would leave the value at four characters, so the first piece gives up one.
  // From then on the value is longer than four and the full limit is used again.
  EXPECT_EQ(gedcomPieces("abcdefgh", 4), (std::vector<std::string_view>{"abc", "defg", "h"}));
  // Six and five bytes both meet a blank and four is barred, so the first cut goes back to three.
  EXPECT_EQ(gedcomPieces("abcde   fg", 6), (std::vector<std::string_view>{"abc", "de   f", "g"}));
  EXPECT_EQ(gedcomPieces("abcdef", 5), (std::vector<std::string_view>{"abcde", "f"}));
  EXPECT_EQ(gedcomPieces("abcd", 4), (std::vector<std::string_view>{"abcd"}));        // no CONC follows
  EXPECT_EQ(gedcomPieces("x@yzw", 5), (std::vector<std::string_view>{"x@y", "zw"}));  // characters, not bytes
  // One character came before, so three more would make four and the piece stops at two. In the
  // next line five came before, and the limit of three can be used at once.
  EXPECT_EQ(gedcomPieces("abcdef", 3, 1), (std::vector<std::string_view>{"ab", "cde", "f"}));
  EXPECT_EQ(gedcomPieces("abcdef", 3, 5), (std::vector<std::string_view>{"abc", "def"}));
  // The run of 200 blanks forces cuts back into the first five letters, where the four-character
  // rule bites, and the second half holds long stretches with a free choice.
  const std::string note = "abcde" + std::string(200, ' ') + "and on, " + std::string(150, 'a') + " b";
  for (std::size_t before : {0u, 1u, 2u, 3u})
    for (std::size_t most : {3u, 5u, 8u, 200u}) {
      const std::vector<std::string_view> pieces = gedcomPieces(note, most, before);
      std::string joined;
      for (std::size_t p = 0; p < pieces.size(); ++p) {
        joined += pieces[p];
        // The last piece is exempt: no CONC follows it, so nothing is joined to the value at that
        // point.
        if (p + 1 < pieces.size()) {
          EXPECT_NE(before + joined.size(), 4u) << most << ", " << before << ": " << p;
        }
      }
      // Whatever the limit, the pieces put together must give the note back unchanged, with
      // nothing lost or repeated at a cut.
      EXPECT_EQ(joined, note) << most;
    }
}

TEST(GedcomFile, ANoteThatGoesOnInConcNeverHasFourCharactersBeforeOne) {
  const std::string blanks(200, ' ');
  const Exported exported =
      exportOf("person 1\n note \"abcde" + blanks + "x\"\nperson 2\n note x\n note \"abc" + blanks + "x\"\n");
  // Within 200 bytes the cuts that touch no blank lie inside "abcde". The last of them, after "d",
  // would leave four characters, so the value stops at "abc".
  EXPECT_EQ(linesWith(recordLines(exported.text, "I1"), "1 NOTE"), std::vector<std::string>{"1 NOTE abc"});
  // The first line and its line end are two characters: "ab" would make four.
  const std::vector<std::string> second = recordLines(exported.text, "I2");
  const auto note = std::find(second.begin(), second.end(), "1 NOTE x");
  ASSERT_LE(note + 3, second.end());
  EXPECT_EQ(std::vector<std::string>(note, note + 3), (std::vector<std::string>{"1 NOTE x", "2 CONT a", "2 CONC bc"}));
}

struct ReferenceCase {
  std::string name;
  std::string id;         // as the builder's description writes it
  std::string reference;  // the REFN value, empty for no REFN
};

class GedcomReferences : public ::testing::TestWithParam<ReferenceCase> {};

// The ID up to a zero byte, blanks removed at both ends; a blank ID gives no REFN.
TEST_P(GedcomReferences, AreTheIdTrimmed) {
  const Exported exported = exportOf("person 1\n id \"" + GetParam().id + "\"\n");
  const std::vector<std::string> refn = linesWith(recordLines(exported.text, "I1"), "1 REFN");
  // As with the dates, the message is evaluated only on failure, when there is a first line to
  // show.
  if (GetParam().reference.empty())
    EXPECT_TRUE(refn.empty()) << refn.front();
  else
    EXPECT_EQ(refn, std::vector<std::string>{"1 REFN " + GetParam().reference});
}

// The ID field is ten bytes wide, and the cases reach its edges: a letter in the last byte alone,
// a letter behind a zero byte, which is not read, and a text that fills the field.
INSTANTIATE_TEST_SUITE_P(Cases, GedcomReferences,
                         ::testing::Values(ReferenceCase{"Empty", "", ""}, ReferenceCase{"AllBlank", "          ", ""},
                                           ReferenceCase{"BlankThenZero", "        \\x00Z", ""},
                                           ReferenceCase{"LastByteOnly", "         B", "B"},
                                           ReferenceCase{"NinthByte", "        A ", "A"},
                                           ReferenceCase{"BlanksAround", "  X@Y  ", "X@@Y"},
                                           ReferenceCase{"Whole", "ABCDEFGHIJ", "ABCDEFGHIJ"}),
                         [](const ::testing::TestParamInfo<ReferenceCase>& param) { return param.param.name; });

// A note line as code page 437 bytes: '@' and the bytes above 127 written as more than one.
struct NoteLineCase {
  std::string name;
  // Raw bytes as they are to stand in the database; the test turns them into the builder's escapes
  // itself.
  std::string text;
};

class GedcomNoteLines : public ::testing::TestWithParam<NoteLineCase> {};

// The line is written as it is read, record by record; whether it goes on in CONC and where is
// decided on the whole of it, the same as gedcomPieces decides it, and the line after it is
// read where it starts.
TEST_P(GedcomNoteLines, AreCutAsTheirWholeText) {
  const std::string& text = GetParam().text;
  std::string escaped;
  for (const char c : text) {
    // Plain char may be signed, and a negative value would break both the range test and the index
    // into kHex.
    const auto byte = static_cast<unsigned char>(c);
    // A quote would end the text in the description and a backslash would start an escape, so both
    // are written as hex, like the bytes outside printable ASCII.
    if (byte >= 32 && byte < 127 && c != '"' && c != '\\') {
      escaped += c;
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      escaped += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
    }
  }
  const Exported exported = exportOf("person 1\n note \"" + escaped + "\"\n note after\n");
  std::vector<std::string> expected;
  // The expected lines come from gedcomPieces, so this test ties the export to that function;
  // whether its cuts are right is the business of the GedcomPieces tests.
  for (const std::string_view piece : gedcomPieces(text))
    expected.push_back((expected.empty() ? "1 NOTE " : "2 CONC ") + gedcomText(piece));
  // This line shows that reading went on at the right byte after the long one.
  expected.push_back("2 CONT after");
  std::vector<std::string> notes;
  for (const std::string& line : recordLines(exported.text, "I1"))
    if (line.starts_with("1 NOTE") || line.starts_with("2 CON")) notes.push_back(line);
  EXPECT_EQ(notes, expected);
}

// The sizes lie around the 200 bytes of a piece as written. 150 "@" are 300 bytes, and 180 letters
// with 12 two-byte glyphs are 204, though both are shorter than 200 as stored. With 199 letters
// before it, a two-byte glyph no longer fits and must move whole to the next piece.
INSTANTIATE_TEST_SUITE_P(
    Cases, GedcomNoteLines,
    ::testing::Values(NoteLineCase{"ShortWithGlyphs", "caf\x82 \xDB@ end"},
                      NoteLineCase{"AtSignsLongOnlyWritten", std::string(150, '@')},
                      NoteLineCase{"GlyphsLongOnlyWritten", std::string(180, 'a') + std::string(12, '\x82')},
                      NoteLineCase{"GlyphAtTheCut", std::string(199, 'x') + "\x82" + std::string(10, 'y')},
                      NoteLineCase{"GlyphInTheNextRecord", std::string(300, 'z') + "\xDB" + std::string(50, 'q')},
                      NoteLineCase{"PastTheRoomOfALine", std::string(600, '\x82')},
                      NoteLineCase{"PlainLong", std::string(260, 'p') + " " + std::string(40, 'r')}),
    [](const ::testing::TestParamInfo<NoteLineCase>& param) { return param.param.name; });

TEST(GedcomLines, NoLinePassesTheLimitWithItsLineEnd) {
  std::string text;
  OutputBuffer buffer;
  // The buffer may hand over its bytes in more than one go, so they are appended.
  buffer.send = [&](std::string_view bytes) { text.append(bytes); };
  writeGedcomLine(buffer, "1 NAME", std::string(300, 'a') + "@@");
  // The tag and its blank take 7 bytes and CR LF 2, so 246 bytes of value make a line of 255. Here
  // 245 and the pair "@@" are one too many, and the pair goes as a whole.
  writeGedcomLine(buffer, "1 NAME", std::string(245, 'a') + "@@");  // never half of "@@"
  writeGedcomLine(buffer, "1 NAME", std::string(245, 'a') + "é");   // nor half of a character
  writeGedcomLine(buffer, "1 NAME", std::string(246, 'a'));
  // What is still held in the buffer reaches the text only now; without this the comparison would
  // miss it.
  flushBuffer(buffer);
  const std::string cut = "1 NAME " + std::string(245, 'a') + "\r\n";
  EXPECT_EQ(text, "1 NAME " + std::string(246, 'a') + "\r\n" + cut + cut + "1 NAME " + std::string(246, 'a') + "\r\n");
}

// A chain of three children laid out of order (head 3, then 1, then 2), a fourth child that
// names the family only by its parents' marriage, and the marriage chain of the father.
const char* const kFamily =
    "person 1\n name Father\n sex M\n set ownMarriage 2\nperson 2\n name Mother\n sex F\nperson 3\n name C\nperson 4\n "
    "name A\n"
    "person 5\n name B\nperson 6\n name Late\n set parentsMarriage 2\nperson 7\n name Second\n"
    "family 1\n husband 1\n wife 7\nfamily 2\n husband 1\n wife 2\n children 3 4 5\n";

TEST(GedcomFile, ChildChainInTheWorksheetsOrderThenOthersByRinAndLinksBack) {
  const Exported exported = exportOf(kFamily);
  // The stored chain runs 3, 4, 5 and is written from its end to its head. Person 6 is not in the
  // chain and is found by its parentsMarriage of 2, so it comes last.
  EXPECT_EQ(linesWith(recordLines(exported.text, "F2"), "1 CHIL"),
            (std::vector<std::string>{"1 CHIL @I5@", "1 CHIL @I4@", "1 CHIL @I3@", "1 CHIL @I6@"}));
  for (const char* child : {"I3", "I4", "I5", "I6"})
    EXPECT_EQ(linesWith(recordLines(exported.text, child), "1 FAMC"), std::vector<std::string>{"1 FAMC @F2@"});
  EXPECT_EQ(linesWith(recordLines(exported.text, "I1"), "1 FAMS"),
            (std::vector<std::string>{"1 FAMS @F2@", "1 FAMS @F1@"}));  // his chain begins at 2
}

TEST(GedcomFile, SpouseFamiliesFollowTheMarriageChainFirst) {
  // The husband's chain starts at family 2 and goes on to family 1.
  const Exported exported = exportOf(
      "person 1\n sex M\n set ownMarriage 2\nperson 2\nperson 3\nfamily 1\n husband 1\n wife 2\n"
      " set husbandNextMarriage 0\nfamily 2\n husband 1\n wife 3\n set husbandNextMarriage 1\n");
  // The order comes from the chain and not from the family numbers, which would put F1 first.
  EXPECT_EQ(linesWith(recordLines(exported.text, "I1"), "1 FAMS"),
            (std::vector<std::string>{"1 FAMS @F2@", "1 FAMS @F1@"}));
}

TEST(GedcomFile, ASelectionCutsFamiliesAtItsEdge) {
  // The selection is out of order, names person 2 twice and includes 99, which does not exist.
  // None of this changes the output or counts as a broken link.
  const Exported exported = exportOf(kFamily, std::vector<std::int32_t>{4, 2, 2, 99});
  EXPECT_EQ(recordLines(exported.text, "I1").size(), 0u);
  EXPECT_EQ(recordLines(exported.text, "I3").size(), 0u);
  EXPECT_EQ(recordLines(exported.text, "F1").size(), 0u);  // father and second wife are not selected
  const std::vector<std::string> family = recordLines(exported.text, "F2");
  EXPECT_EQ(family, (std::vector<std::string>{"0 @F2@ FAM", "1 WIFE @I2@", "1 CHIL @I4@", "1 RIN 2"}));
  EXPECT_EQ(linesWith(recordLines(exported.text, "I2"), "1 FAMS"), std::vector<std::string>{"1 FAMS @F2@"});
  // The husband and the other children exist and are merely not selected, so their missing lines
  // are not counted.
  EXPECT_EQ(exported.leftOut, 0u);
}

TEST(GedcomFile, LinksThatNameNoRecordAreLeftOutAndCounted) {
  const Exported exported = exportOf(
      "person 1\n sex M\n set parentsMarriage 40\nperson 2\n sex D\nperson 3\nperson 4\n set nextSibling 500\n"
      "family 1\n husband 1\n wife 2\n children 3 2 4\n set husbandNextMarriage -3\n"
      "family 2\n set wife 900\n marriage 1900\n");
  // parentsMarriage 40, wife 2 deleted, child 2 deleted, sibling 500, next marriage -3, wife 900
  EXPECT_EQ(exported.leftOut, 6u);
  EXPECT_EQ(recordLines(exported.text, "I2").size(), 0u);
  // The deleted child 2 is skipped, but the chain is followed through it to person 4. The bad
  // sibling link of 4 then ends the chain.
  EXPECT_EQ(recordLines(exported.text, "F1"),
            (std::vector<std::string>{"0 @F1@ FAM", "1 HUSB @I1@", "1 CHIL @I4@", "1 CHIL @I3@", "1 RIN 1"}));
  // The wife's link leads nowhere, but the family is still written with its marriage.
  EXPECT_EQ(recordLines(exported.text, "F2"),
            (std::vector<std::string>{"0 @F2@ FAM", "1 MARR", "2 DATE 1900", "1 RIN 2"}));
  EXPECT_TRUE(linesWith(recordLines(exported.text, "I1"), "1 FAMC").empty());
}

TEST(GedcomFile, ARepeatingChildChainEnds) {
  // Person 2 links back to person 1, so the chain runs in a circle. It must stop at the first
  // repeat, with both children written once.
  const Exported exported = exportOf("person 1\nperson 2\n set nextSibling 1\nfamily 1\n children 1 2\n");
  EXPECT_EQ(linesWith(recordLines(exported.text, "F1"), "1 CHIL"),
            (std::vector<std::string>{"1 CHIL @I2@", "1 CHIL @I1@"}));
}

TEST(GedcomFile, GoesOutInBlocksOf64KiB) {
  std::string description;
  for (int rin = 1; rin <= 2000; ++rin) description += "person " + std::to_string(rin) + "\n name John /Smith/\n";
  const Exported exported = exportOf(description);
  // With a single block the loop below would check nothing. The last block is left out of it
  // because it holds whatever remains.
  ASSERT_GE(exported.blocks.size(), 2u);
  for (std::size_t i = 0; i + 1 < exported.blocks.size(); ++i) EXPECT_EQ(exported.blocks[i], kOutputBlock);
}

}  // namespace
}  // namespace merlix

namespace merlix {
namespace {

// A negative name or place link names no record: its text is left out, the link is counted,
// and the export goes on with everything else (on one thread and on several alike).
TEST(GedcomFile, ANegativeNameOrPlaceLinkIsLeftOutAndCounted) {
  std::string description;
  // Enough people that several threads have work to share; the broken links sit near both ends, in
  // persons 2 and 5001.
  for (int rin = 1; rin <= 5000; ++rin)
    description += "person " + std::to_string(rin) + "\n name Ann" + std::to_string(rin % 9) + " /Lee" +
                   std::to_string(rin % 7) + "/\n birth 1800 @ Town, , Ohio\n";
  description += "person 5001\n name Bob /Day/ Jr\n set surname -1\n set given1 -32768\n set title -7\n";
  const testing::TempDatabase db(description);
  // Person 2's birth place: its first part links to -2.
  {
    // Opening for reading as well as writing keeps the contents; a binary stream opened for
    // writing alone would empty the file. The block closes the stream, so the change is on disk
    // before the export starts.
    std::fstream indiv(db.dir + "INDIV2.DAT", std::ios::in | std::ios::out | std::ios::binary);
    // Slot 0 is the header, so record 2 starts at twice the record length. The birth opens with a
    // 4-byte date, and its first place follows.
    indiv.seekp(2 * kIndividualLength + static_cast<std::streamoff>(individual_offset::kBirth) + 4);
    const char minusTwo[2] = {static_cast<char>(0xFE), static_cast<char>(0xFF)};
    indiv.write(minusTwo, 2);
  }
  // The first threshold lies far above the 5001 people and the second below them, so the same
  // database is exported on one thread and then on several.
  for (const GedcomThreads& threads : {GedcomThreads{.fromRecords = 100000}, GedcomThreads{.fromRecords = 1}}) {
    const Exported exported = testing::exportedGedcom(db.dir, {"9.9", {2026, 12, 21}, "A", "x.ged"}, {}, threads);
    ASSERT_FALSE(exported.failure) << exported.failure->detail;
    // Three name links of person 5001 and one place link of person 2. The count must not depend on
    // how the work was divided.
    EXPECT_EQ(exported.leftOut, 4u);
    EXPECT_EQ(linesWith(recordLines(exported.text, "I2"), "2 PLAC"), (std::vector<std::string>{"2 PLAC , , Ohio,"}));
    EXPECT_EQ(linesWith(recordLines(exported.text, "I5001"), "1 NAME"), (std::vector<std::string>{"1 NAME //"}));
    // The neighbour of the damaged record keeps its name line, so the fault does not spread beyond
    // the record that has it.
    EXPECT_EQ(linesWith(recordLines(exported.text, "I5000"), "1 NAME").size(), 1u);
    EXPECT_TRUE(exported.text.ends_with("0 TRLR\r\n"));
  }
}

}  // namespace
}  // namespace merlix
