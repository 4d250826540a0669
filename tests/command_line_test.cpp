/*
 * Checks how the words of a command line become a CommandLine, without running the program. Each
 * test hands its words to parse, which builds an argument vector as main would receive it and
 * calls parseCommandLine, then looks at the fields that come back. Wrong combinations must throw
 * UsageError instead of giving a result.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace merlix {
namespace {

CommandLine parse(std::initializer_list<const char*> args) {
  std::vector<std::string> storage{"merlix"};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers are taken only once storage is complete, since adding a string could move the
  // others and leave them dangling.
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  return parseCommandLine(static_cast<int>(storage.size()), argv.data());
}

TEST(CommandLine, InteractiveDirectoryIsTheWordsJoinedAndUpperCased) {
  CommandLine line = parse({"c:\\paf", "data"});
  EXPECT_EQ(line.databaseText, "C:\\PAF DATA");
  EXPECT_FALSE(line.batch);
  EXPECT_TRUE(parse({}).databaseText.empty());
}

TEST(CommandLine, BatchOptionsMayComeBeforeAndAfterTheDatabase) {
  CommandLine line = parse({"--drive", "D=/srv/paf", "db", "--rin", "12,7,12", "--output=out.txt", "--no-notes",
                            "--printer", "lp1"});
  EXPECT_TRUE(line.batch);
  EXPECT_EQ(line.databaseText, "DB");
  EXPECT_EQ(line.rins, (std::vector<std::int32_t>{12, 7, 12}));
  // Only the database text is upper-cased; file names and drive paths keep their case.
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
  // Notes has three states: on, off, and not given on the command line.
  EXPECT_FALSE(parse({"db", "--rin", "3"}).notes.has_value());
}

// After the double dash a word with a leading dash is part of the database name. A single dash is
// an ordinary value for --output.
TEST(CommandLine, DoubleDashEndsTheOptions) {
  EXPECT_EQ(parse({"--rin", "1", "--", "-odd", "dir"}).databaseText, "-ODD DIR");
  EXPECT_EQ(parse({"db", "--rin", "1", "--output", "-"}).outputFile, "-");
}

TEST(CommandLine, HelpAndVersion) {
  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"-h"}).help);
  EXPECT_TRUE(parse({"--version"}).version);
  EXPECT_NE(usageText().find("--rin-file FILE"), std::string::npos);
}

TEST(CommandLine, UsageErrors) {
  // Each row breaks a rule: an unknown option, a missing or malformed value, two sources of RINs,
  // two destinations, no database, batch options without RINs, or a value given to a plain switch.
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
  };
  for (const auto& args : bad) {
    std::vector<std::string> storage{"merlix"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    // The words are joined so that a failure names its row.
    std::string joined;
    for (const char* a : args) joined += std::string(a) + " ";
    EXPECT_THROW(parseCommandLine(static_cast<int>(storage.size()), argv.data()), UsageError) << joined;
  }
}

}  // namespace
}  // namespace merlix
