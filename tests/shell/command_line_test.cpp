/*
 * Checks how the program's arguments become a CommandLine, or a UsageError that says what is
 * wrong. The tests pass words to parseCommandLine() as main would receive them, mostly through
 * parse(), and look at the fields it fills. A selection of persons or a GEDCOM file makes the line
 * a batch run; plain words alone name the directory for an interactive one. Nothing is opened or
 * run here, so RINs and files that do not exist are accepted.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace merlix {
namespace {

// Puts the program's name in front and ends the array with a null that is not counted, as main
// gets it. The pointers are taken once storage is complete, since growing it would move the
// strings. Storage ends with this call, so the CommandLine returned must own its text.
CommandLine parse(std::initializer_list<const char*> args) {
  std::vector<std::string> storage{"merlix"};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(storage.size() + 1);
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  return parseCommandLine(static_cast<int>(storage.size()), argv.data());
}

TEST(CommandLine, InteractiveDirectoryIsTheWordsJoinedAndUpperCased) {
  // A directory with a blank in its name may be typed without quotation marks, as the words are
  // joined by one blank.
  CommandLine line = parse({"c:\\paf", "data"});
  EXPECT_EQ(line.databaseText, "C:\\PAF DATA");
  EXPECT_FALSE(line.batch);
  EXPECT_TRUE(parse({}).databaseText.empty());
}

TEST(CommandLine, BatchOptionsMayComeBeforeAndAfterTheDatabase) {
  CommandLine line =
      parse({"--drive", "D=/srv/paf", "db", "--rin", "12,7,12", "--output=out.txt", "--no-notes", "--printer", "lp1"});
  EXPECT_TRUE(line.batch);
  EXPECT_EQ(line.databaseText, "DB");
  // The order typed and the repeated RIN are both kept.
  EXPECT_EQ(line.rins, (std::vector<std::int32_t>{12, 7, 12}));
  EXPECT_EQ(line.outputFile, "out.txt");
  EXPECT_EQ(line.notes, false);
  EXPECT_EQ(line.printer, "lp1");
  EXPECT_EQ(line.drives.drives.at('D'), "/srv/paf");
  EXPECT_FALSE(line.print);
}

TEST(CommandLine, RinFileAndPrint) {
  CommandLine line = parse({"--rin-file=/tmp/list.rin", "--print", "--notes", "db"});
  EXPECT_TRUE(line.batch);
  EXPECT_EQ(line.rinFile, "/tmp/list.rin");
  EXPECT_TRUE(line.print);
  EXPECT_EQ(line.notes, true);
  // Without either option notes stays empty, which is distinct from false: the command line has
  // then not decided the matter.
  EXPECT_FALSE(parse({"db", "--rin", "3"}).notes.has_value());
}

TEST(CommandLine, DoubleDashEndsTheOptions) {
  // Behind "--" a word with a leading hyphen belongs to the directory. A single "-" after --output
  // is a value and not an option.
  EXPECT_EQ(parse({"--rin", "1", "--", "-odd", "dir"}).databaseText, "-ODD DIR");
  EXPECT_EQ(parse({"db", "--rin", "1", "--output", "-"}).outputFile, "-");
}

TEST(CommandLine, HelpAndVersion) {
  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"-h"}).help);
  EXPECT_TRUE(parse({"--version"}).version);
  EXPECT_NE(usageText().find("--rin-file FILE"), std::string::npos);
}

TEST(CommandLine, RinRanges) {
  // Both ends of a range belong to it, so 30-34 gives five RINs. Blanks separate as commas do, a
  // leading hyphen is a sign and not a range, and a repeated --rin adds to the list.
  EXPECT_EQ(parse({"db", "--rin", "12,30-34,7"}).rins, (std::vector<std::int32_t>{12, 30, 31, 32, 33, 34, 7}));
  EXPECT_EQ(parse({"db", "--rin", "5-5 2"}).rins, (std::vector<std::int32_t>{5, 2}));
  EXPECT_EQ(parse({"db", "--rin", "-1,3"}).rins, (std::vector<std::int32_t>{-1, 3}));  // a sign, skipped later
  EXPECT_EQ(parse({"db", "--rin", "1", "--rin", "4-5"}).rins, (std::vector<std::int32_t>{1, 4, 5}));
  try {
    parse({"db", "--rin", "12,40-30"});
    ADD_FAILURE() << "a range ending below its start is taken";
  } catch (const UsageError& error) {
    EXPECT_NE(error.message.find("40-30 ends below its start"), std::string::npos) << error.message;
  }
}

TEST(CommandLine, LineageSelections) {
  const struct {
    std::vector<const char*> args;
    LineageOption lineage;
  } cases[] = {
      {{"--ancestors", "12"}, {LineageWalk::Ancestors, 12, kEveryGeneration}},
      {{"--ancestors=12:1"}, {LineageWalk::Ancestors, 12, 1}},
      {{"--end-of-line", "7:5"}, {LineageWalk::EndOfLine, 7, 5}},
      {{"--descendants", "3:2"}, {LineageWalk::Descendants, 3, 2}},
      {{"--descendants", "0"}, {LineageWalk::Descendants, 0, kEveryGeneration}},  // skipped when run
  };
  for (const auto& c : cases) {
    // parse() takes an initializer list, which cannot be made from the vector of a case, so the
    // argument array is built here.
    std::vector<std::string> storage{"merlix", "db"};
    storage.insert(storage.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    argv.reserve(storage.size());
    for (std::string& s : storage) argv.push_back(s.data());
    CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_TRUE(line.batch) << c.args[0];
    EXPECT_EQ(line.lineage, c.lineage) << c.args[0];
    // A lineage is kept as a kind, a start and a depth; parsing does not turn it into a list of
    // RINs.
    EXPECT_TRUE(line.rins.empty());
  }
  CommandLine out = parse({"db", "--end-of-line", "1", "--rin-list-out", "plan.rin"});
  EXPECT_EQ(out.rinListOut, "plan.rin");
  EXPECT_EQ(parse({"db", "--rin", "1-3", "--rin-list-out=r"}).rinListOut, "r");
  EXPECT_TRUE(parse({"db", "--rin", "1"}).rinListOut.empty());
  EXPECT_FALSE(parse({"db", "--rin", "1"}).lineage.has_value());
}

TEST(CommandLine, OutputOptions) {
  CommandLine plain = parse({"db"});
  EXPECT_TRUE(plain.pdfFile.empty());
  EXPECT_EQ(plain.printerFormat, PrintFormat::Automatic);
  EXPECT_EQ(plain.encoding, TextEncoding::Cp437);

  // The prefix "pdf:" moves the rest of the value into pdfFile with its case kept, while the names
  // of encodings and formats are read without regard to case.
  CommandLine pdf = parse({"db", "--printer", "pdf:/tmp/Sheets.pdf", "--encoding=UTF-8"});
  EXPECT_EQ(pdf.pdfFile, "/tmp/Sheets.pdf");
  EXPECT_EQ(pdf.encoding, TextEncoding::Utf8);
  EXPECT_EQ(parse({"--encoding", "utf8", "--encoding", "cp437"}).encoding, TextEncoding::Cp437);
  // The last --printer counts.
  EXPECT_TRUE(parse({"--printer", "pdf:a.pdf", "--printer", "cups:laser"}).pdfFile.empty());

  CommandLine queue = parse({"--printer=cups:laser", "--printer-format", "RAW"});
  EXPECT_EQ(queue.printer, "cups:laser");
  EXPECT_EQ(queue.printerFormat, PrintFormat::Raw);
  EXPECT_EQ(parse({"--printer-format=pdf"}).printerFormat, PrintFormat::Pdf);
}

// Gives an empty text when the arguments are accepted, so a search for part of the message fails
// then too.
std::string usageMessageOf(std::initializer_list<const char*> args) {
  try {
    parse(args);
  } catch (const UsageError& error) {
    return error.message;
  }
  return {};
}

TEST(CommandLine, TheWholeSelectionHasTheListFilesLimit) {
  std::string ranges;
  // 16000 ranges of 32767 RINs ask for 524,272,000 in an argument of about 128,000 characters, so
  // a short text can exceed the limit by far.
  for (int i = 0; i < 16000; ++i) {
    if (i) ranges += ',';
    ranges += "1-32767";
  }
  EXPECT_NE(usageMessageOf({"db", "--rin", ranges.c_str()}).find("more than 1000000"), std::string::npos);
  std::string half;
  // 16 times 32767 is 524,272, below the limit of 1,000,000; given twice it is 1,048,544, above
  // it. The limit thus counts the sum of all --rin options and not each one alone.
  for (int i = 0; i < 16; ++i) {
    if (i) half += ',';
    half += "1-32767";
  }
  // 16 times 32767 fits once, not twice.
  EXPECT_EQ(parse({"db", "--rin", half.c_str()}).rins.size(), 16u * 32767u);
  EXPECT_NE(usageMessageOf({"db", "--rin", half.c_str(), "--rin", half.c_str()}).find("more than 1000000"),
            std::string::npos);
}

// One RIN beyond the 32-bit range is a RIN outside the database, skipped when the run comes to
// it and named as typed; a range reaching beyond the range cannot be counted out.
TEST(CommandLine, ARinBeyondThe32BitRangeIsNamedAsTyped) {
  const CommandLine line = parse({"db", "--rin", "5", "--rin", "99999999999"});
  // The number is held at the largest 32-bit value, and typedRins keeps its text under its
  // position in rins, counted from 0.
  EXPECT_EQ(line.rins, (std::vector<std::int32_t>{5, 2147483647}));
  EXPECT_EQ(line.typedRins, (std::map<std::size_t, std::string>{{1, "99999999999"}}));
  // The text kept is the RIN without its generations, and it stays empty when the number fits.
  EXPECT_EQ(parse({"db", "--ancestors", "-99999999999:3"}).lineageRinText, "-99999999999");
  EXPECT_EQ(parse({"db", "--ancestors", "12:3"}).lineageRinText, "");
  EXPECT_NE(usageMessageOf({"db", "--rin", "1-99999999999"}).find("99999999999"), std::string::npos);
}

// An unknown option within two edits of a known one is named in the message; one further off
// is not guessed at.
struct Slip {
  const char* typed;
  const char* meant;  // empty: no suggestion
};

class OptionSlips : public ::testing::TestWithParam<Slip> {};

TEST_P(OptionSlips, SuggestOnlyWhatIsClose) {
  // For instance, "--rinfile" lacks one hyphen and is one edit from "--rin-file", while "--zzz"
  // differs from "--rin" in three letters and gets no suggestion.
  EXPECT_EQ(closestOption(GetParam().typed), GetParam().meant);
  const std::string message = usageMessageOf({"db", "--rin", "1", GetParam().typed});
  const std::string hint = std::string("Did you mean ") + GetParam().meant + "?";
  // Ties both outcomes together: the hint must be in the message exactly when the case names an
  // option.
  EXPECT_EQ(message.find(hint) != std::string::npos, *GetParam().meant != 0) << message;
}

INSTANTIATE_TEST_SUITE_P(CommandLine, OptionSlips,
                         ::testing::Values(Slip{"--outptu", "--output"}, Slip{"--ouput", "--output"},
                                           Slip{"--note", "--notes"}, Slip{"--rinfile", "--rin-file"},
                                           Slip{"-rin", "--rin"}, Slip{"--ancestor", "--ancestors"},
                                           Slip{"--frobnicate", ""}, Slip{"--zzz", ""},
                                           Slip{"--output-everything-please", ""}),
                         [](const ::testing::TestParamInfo<Slip>& slip) {
                           std::string name;
                           // GoogleTest allows no hyphens in these names, so just the letters are
                           // kept and "--rinfile" becomes "rinfile". The cast is needed because
                           // isalpha() is undefined for negative values.
                           for (const char* c = slip.param.typed; *c; ++c)
                             if (std::isalpha(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

TEST(CommandLine, AUsageErrorIsTheReasonAndWhereToReadMore) {
  EXPECT_EQ(usageErrorText(UsageError{"--rin needs a value"}),
            "merlix: --rin needs a value\nTry 'merlix --help' for more information.\n");
}

TEST(CommandLine, TheDirectoryIsKeptAsTypedForMessages) {
  const CommandLine line = parse({"  /home/Me/Paf", "Data", "--rin", "1"});
  // Both forms lose the leading blanks and join the words; only databaseText is turned into
  // capitals.
  EXPECT_EQ(line.databaseText, "/HOME/ME/PAF DATA");
  EXPECT_EQ(line.databaseTyped, "/home/Me/Paf Data");
}

TEST(CommandLine, UsageErrors) {
  // Besides misspelt values, the list covers options without a database, output options without a
  // selection, two selections at once, and --rin-list-out together with options that print or
  // write worksheets. "1-40000" is far below the limit of 1000000, so a range's end has a bound of
  // its own.
  const std::vector<std::vector<const char*>> bad{
      {"--bogus"},
      {"db", "--rin"},
      {"db", "--rin", "12,x"},
      {"db", "--rin", ""},
      {"db", "--rin", "1", "--rin-file", "f"},
      {"db", "--rin", "1", "--print", "--output", "f"},
      {"--rin", "1"},
      {"--rin-file", "f"},
      {"db", "--print"},
      {"db", "--output", "f"},
      {"db", "--no-notes"},
      {"--drive", "nonsense", "db"},
      {"db", "--rin", "1", "--print=yes"},
      {"db", "--rin", "1", "--output"},
      {"db", "--rin", "40-30"},
      {"db", "--rin", "3-"},
      {"db", "--rin", "1-2-3"},
      {"db", "--rin", "1-40000"},
      {"db", "--ancestors"},
      {"db", "--ancestors", ""},
      {"db", "--ancestors", "x"},
      {"db", "--ancestors", "12:"},
      {"db", "--ancestors", "12:0"},
      {"db", "--ancestors", "12:-1"},
      {"db", "--ancestors", "12:2:3"},
      {"db", "--end-of-line", ":3"},
      {"db", "--descendants", "1.5"},
      {"--ancestors", "1"},
      {"db", "--ancestors", "1", "--rin", "1"},
      {"db", "--ancestors", "1", "--rin-file", "f"},
      {"db", "--ancestors", "1", "--descendants", "1"},
      {"db", "--ancestors", "1", "--ancestors", "2"},
      {"db", "--end-of-line", "1", "--descendants", "1"},
      {"db", "--rin-list-out", "f"},
      {"db", "--ancestors", "1", "--rin-list-out", ""},
      {"db", "--ancestors", "1", "--rin-list-out", "f", "--print"},
      {"db", "--ancestors", "1", "--rin-list-out", "f", "--output", "g"},
      {"db", "--rin", "1", "--rin-list-out", "f", "--no-notes"},
      {"--printer", "pdf:"},
      {"--printer-format", "ps"},
      {"--printer-format"},
      {"--printer", "pdf:x.pdf", "--printer-format", "raw"},
      {"--encoding", "latin1"},
      {"--encoding"},
  };
  for (const auto& args : bad) {
    std::vector<std::string> storage{"merlix"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(storage.size());
    for (std::string& s : storage) argv.push_back(s.data());
    std::string joined;
    // Names the arguments in the failure message, as the cases share one statement.
    for (const char* a : args) joined += std::string(a) + " ";
    EXPECT_THROW(parseCommandLine(static_cast<int>(storage.size()), argv.data()), UsageError) << joined;
  }
}

}  // namespace
}  // namespace merlix

namespace merlix {
namespace {

TEST(CommandLine, GedcomIsABatchRunWithOrWithoutASelection) {
  // Without a selection --gedcom is enough to make a batch run, unlike --print or --output, which
  // need one.
  CommandLine all = parse({"--gedcom", "out.ged", "/paf"});
  EXPECT_TRUE(all.batch);
  EXPECT_EQ(all.gedcomFile, "out.ged");
  EXPECT_EQ(parse({"/paf", "--gedcom=-", "--ancestors", "3"}).gedcomFile, "-");
  for (const char* other : {"--print", "--notes", "--no-notes"})
    EXPECT_THROW(parse({"/paf", "--gedcom", "x.ged", "--rin", "1", other}), UsageError) << other;
  // The first pair is spelt out to give the list its element type, which cannot be deduced from
  // the bare braces after it.
  for (auto [option, value] : {std::pair{"--output", "o.txt"}, {"--rin-list-out", "l.rin"}, {"--encoding", "utf-8"}})
    EXPECT_THROW(parse({"/paf", "--gedcom", "x.ged", option, value}), UsageError) << option;
  EXPECT_THROW(parse({"--gedcom", "x.ged"}), UsageError);  // no database
}

}  // namespace
}  // namespace merlix

namespace merlix {
namespace {

TEST(CommandLine, PlaceFormIsFourNamesOfPrintableCharacters) {
  EXPECT_EQ(parse({"/paf", "--gedcom", "x.ged", "--place-form", "Parish, County, Region, Country"}).placeForm,
            "Parish, County, Region, Country");
  // Blanks around each name are dropped and the names joined again by a comma and one blank, so
  // differently spaced forms are stored alike.
  EXPECT_EQ(parse({"/paf", "--gedcom", "x.ged", "--place-form=  Town ,Shire,  Land,Realm "}).placeForm,
            "Town, Shire, Land, Realm");
  EXPECT_EQ(parse({"/paf", "--gedcom", "x.ged", "--place-form", "Commune, D\xC3\xA9partement, R\xC3\xA9gion, Pays"})
                .placeForm,
            "Commune, D\xC3\xA9partement, R\xC3\xA9gion, Pays");
  EXPECT_EQ(parse({"/paf", "--gedcom", "x.ged"}).placeForm, "");
  const std::string longest = std::string(29, 'a') + "," + std::string(30, 'b') + "," + std::string(29, 'c') + "," +
                              std::string(29, 'd');  // 120 bytes
  const std::string tooLong = longest + "d";
  // The 120 bytes typed become 123, as a blank is added after each of the three commas. One byte
  // more is refused.
  EXPECT_EQ(parse({"/paf", "--gedcom", "x.ged", "--place-form", longest.c_str()}).placeForm.size(), 123u);
  // Too few names, too many, empty ones, control characters inside a name, and the form that is
  // one byte too long. Bytes above 7F are not control characters, as the accented names above are
  // taken.
  for (const char* form : {"City, County, State", "City, County, State, Country, Planet", "City, , State, Country",
                           "City, County, State, ", ",,,", "", "City, Coun\ty, State, Country",
                           "City, County\x7F, State, Country", tooLong.c_str()})
    EXPECT_THROW(parse({"/paf", "--gedcom", "x.ged", "--place-form", form}), UsageError) << form;
  EXPECT_THROW(parse({"/paf", "--gedcom", "x.ged", "--place-form"}), UsageError);
  // Only the GEDCOM file has places in this form.
  EXPECT_THROW(parse({"/paf", "--rin", "1", "--place-form", "A, B, C, D"}), UsageError);
  EXPECT_THROW(parse({"--place-form", "A, B, C, D"}), UsageError);
}

}  // namespace
}  // namespace merlix
