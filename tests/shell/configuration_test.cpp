/*
 * Checks how printer settings become the text of MERLIX.CFG and come back from it. The first tests
 * stay in memory: configurationText gives twelve CR LF lines, and parseConfiguration lays a text
 * over settings the caller already holds, so a result depends on both the text and the starting
 * object. The fixture tests then save and load in a scratch directory and compare bytes, directory
 * entries and permissions. The default settings, with their text kStartFile, and changedSettings
 * are the two states that most tests move between.
 */
#include "shell/configuration.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "platform/error.h"
#include "support/host_files.h"
#include "support/temp_dir.h"

namespace merlix {
namespace {

namespace fs = std::filesystem;
using merlix::testing::hostFiles;

// Ends each line with CR LF, the last one included, so {"N", " 1 "} gives "N\r\n 1 \r\n".
std::string crlfLines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

// The lines in order are the compressed flag, the count of on codes, the on codes, the count of
// off codes, the off codes, the top, bottom, left and right margins, the paper height, the paper
// width and the notes flag. A code group is a backslash and three characters, blank where the code
// lies beyond the count.
const std::string kStartFile = crlfLines({"N", " 1 ", "\\015\\   \\   \\   \\   ", " 1 ", "\\018\\   \\   \\   \\   ",
                                          " 6 ", " 6 ", " 0 ", " 0 ", " 66 ", " 80 ", "Y"});

// Settings that differ from the start values in every field.
PrinterSettings changedSettings() {
  PrinterSettings s;
  s.compressed = true;
  s.printNotes = false;
  // Five codes fill all the places; 0 and 255 are the ends of a byte's range, and 7 must be padded
  // to 007.
  s.compressedOnCodes = {27, 15, 0, 255, 7};
  s.compressedOnCount = 5;
  // Codes 1, 2 and 3 lie beyond the count of 2, so a save writes them as blanks and drops their
  // values.
  s.compressedOffCodes = {27, 18, 1, 2, 3};
  s.compressedOffCount = 2;
  s.topMargin = 3;
  s.bottomMargin = 120;
  s.leftMargin = 10;
  s.rightMargin = 5;
  s.paperHeight = 72;
  s.paperWidth = 132;
  return s;
}

// The start values after a save and a load: the unused codes 255 were written as blank groups
// and come back as 0 (they are never sent).
PrinterSettings startValuesAsLoaded() {
  PrinterSettings s;
  // Code 15 here and 18 below lie within their counts of 1, so they survive the round trip.
  s.compressedOnCodes = {15, 0, 0, 0, 0};
  s.compressedOffCodes = {18, 0, 0, 0, 0};
  return s;
}

TEST(ConfigurationText, IsByteExact) {
  struct Case {
    const char* name;
    PrinterSettings settings;
    std::string expected;
  };
  PrinterSettings noCodes;
  // With a count of 0 even the first code, 15 or 18 by default, is written as a blank group.
  noCodes.compressedOnCount = 0;
  noCodes.compressedOffCount = 0;
  const Case cases[] = {
      {"start values", PrinterSettings{}, kStartFile},
      {"every field changed", changedSettings(),
       crlfLines({"C", " 5 ", "\\027\\015\\000\\255\\007", " 2 ", "\\027\\018\\   \\   \\   ", " 3 ", " 120 ", " 10 ",
                  " 5 ", " 72 ", " 132 ", "N"})},
      {"no codes", noCodes,
       crlfLines({"N", " 0 ", "\\   \\   \\   \\   \\   ", " 0 ", "\\   \\   \\   \\   \\   ", " 6 ", " 6 ", " 0 ",
                  " 0 ", " 66 ", " 80 ", "Y"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(configurationText(c.settings), c.expected);
  }
}

TEST(ParseConfiguration, ReadsEveryFieldOfTheFile) {
  // Starting from values that differ in each field makes a line the parser skipped show up as a
  // leftover value.
  PrinterSettings s = changedSettings();
  parseConfiguration(kStartFile, s);
  EXPECT_EQ(s, startValuesAsLoaded());

  PrinterSettings back;
  parseConfiguration(configurationText(changedSettings()), back);
  PrinterSettings expected = changedSettings();
  expected.compressedOffCodes = {27, 18, 0, 0, 0};  // beyond the count: written blank, read 0
  EXPECT_EQ(back, expected);
}

TEST(ParseConfiguration, HandMadeFiles) {
  struct Case {
    const char* name;
    std::string text;
    PrinterSettings expected;  // laid over the start values
  };
  // Builds an expected result from the default settings, so a case names just the fields its text
  // changes.
  auto with = [](auto change) {
    PrinterSettings s;
    change(s);
    return s;
  };
  const Case cases[] = {
      {"a lower-case c leaves the flag",
       crlfLines({"c", " 1 ", "\\015", " 1 ", "\\018", " 6 ", " 6 ", " 0 ", " 0 ", " 66 ", " 80 ", "y"}),
       PrinterSettings{}},
      {"flags with trailing text are not the letters",
       crlfLines({"C ", " 1 ", "\\015", " 1 ", "\\018", " 6 ", " 6 ", " 0 ", " 0 ", " 66 ", " 80 ", "N"}),
       with([](PrinterSettings& s) { s.printNotes = false; })},
      {"11 lines change nothing",
       crlfLines({"C", " 0 ", "\\   ", " 0 ", "\\   ", " 1 ", " 1 ", " 1 ", " 1 ", " 1 ", " 1 "}), PrinterSettings{}},
      {"13 lines: the 13th is ignored", kStartFile.substr(0, kStartFile.size() - 3) + "N\r\nY\r\n",
       with([](PrinterSettings& s) {
         // Cutting the last three characters, "Y\r\n", leaves eleven lines; "N" then becomes the
         // twelfth and decides the flag, and the "Y" after it has no effect.
         s = startValuesAsLoaded();
         s.printNotes = false;
       })},
      {"LF line ends and no line end on the last line",
       "C\n 2 \n\\027\\015\n 0 \n\\   \n 1 \n 2 \n 3 \n 4 \n 50 \n 60 \nN", with([](PrinterSettings& s) {
         s.compressed = true;
         s.printNotes = false;
         s.compressedOnCount = 2;
         s.compressedOnCodes = {27, 15, 255, 255, 255};  // short line: codes 3-5 kept
         s.compressedOffCount = 0;
         // The count of 0 does not stop the codes from being read: the one blank group sets the
         // first code to 0, and the places without a group keep 255.
         s.compressedOffCodes = {0, 255, 255, 255, 255};
         s.topMargin = 1;
         s.bottomMargin = 2;
         s.leftMargin = 3;
         s.rightMargin = 4;
         s.paperHeight = 50;
         s.paperWidth = 60;
       })},
      {"numbers end at a blank or comma; text or nothing keeps the value",
       crlfLines(
           {"N", "3,4", "\\ 2 \\1  \\  9", "  2 codes", "\\0x5\\018", "", "lines", "  12 ", "-", " 07", " 66 ", "Y"}),
       with([](PrinterSettings& s) {
         s.compressedOnCount = 3;
         // Each group is the three characters after a backslash, so " 2 ", "1  " and "  9" read as
         // 2, 1 and 9 wherever their blanks stand.
         s.compressedOnCodes = {2, 1, 9, 255, 255};
         s.compressedOffCount = 2;
         // The group "0x5" reads as 0, not as hexadecimal 5.
         s.compressedOffCodes = {0, 18, 255, 255, 255};
         // The two lines before this one, an empty one and "lines", hold no number, so the top and
         // bottom margins stay at 6. The "-" after it likewise leaves the right margin at 0.
         s.leftMargin = 12;
         s.paperHeight = 7;
         s.paperWidth = 66;
       })},
      {"out-of-range values are held at the nearest valid one",
       crlfLines({"N", " 9 ", "\\999\\256\\255", "-2", "\\300", " 70000 ", " 99999999999 ", "-5", " 1000 ", " 66 ",
                  " 80 ", "Y"}),
       with([](PrinterSettings& s) {
         s.compressedOnCount = 5;
         // The text has three groups here: 999 and 256 are brought down to 255 and 255 stands. The
         // last two places have no group and keep the 255 they started with.
         s.compressedOnCodes = {255, 255, 255, 255, 255};
         s.compressedOffCount = 0;
         s.compressedOffCodes = {255, 255, 255, 255, 255};
         // 70000 does not fit 16 bits and 99999999999 does not fit 32, yet both must end at 999
         // instead of wrapping to some smaller number.
         s.topMargin = 999;
         s.bottomMargin = 999;
         s.leftMargin = 0;
         s.rightMargin = 999;
       })},
      {"an empty text changes nothing", "", PrinterSettings{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrinterSettings s;
    parseConfiguration(c.text, s);
    EXPECT_EQ(s, c.expected);
  }
}

class ConfigurationFileTest : public ::testing::Test {
 protected:
  // Binary mode keeps the CR LF pairs as they are on disk. A file that cannot be opened reads as
  // an empty string.
  std::string read(const std::string& name) const {
    std::ifstream in(directory + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void write(const std::string& name, const std::string& text) const {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the code under test opens the file.
    std::ofstream(directory + name, std::ios::binary) << text;
  }
  // Counts files and directories alike, so a temporary file left behind by a save is noticed.
  std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(directory), {})); }

  // Must stay ahead of directory: members are initialised in the order they are declared, and
  // directory takes its path from scratch.
  testing::TempDir scratch{"merlix-config"};
  std::string directory = scratch.dir();
};

TEST_F(ConfigurationFileTest, SaveThenLoadKeepsTheSettings) {
  saveConfiguration(hostFiles(), directory, PrinterSettings{});
  EXPECT_EQ(read("MERLIX.CFG"), kStartFile);
  PrinterSettings s = changedSettings();
  loadConfiguration(hostFiles(), directory, s);
  EXPECT_EQ(s, startValuesAsLoaded());

  saveConfiguration(hostFiles(), directory, changedSettings());  // replaces the earlier file
  EXPECT_EQ(read("MERLIX.CFG"), configurationText(changedSettings()));
  EXPECT_EQ(entries(), 1u);
}

TEST_F(ConfigurationFileTest, SavingKeepsTheOldFilesPermissions) {
  write("MERLIX.CFG", kStartFile);
  // Read and write for the owner alone is narrower than what a new file usually gets, so a save
  // that put a fresh file in place without carrying the permissions over would fail here.
  fs::permissions(directory + "MERLIX.CFG", fs::perms::owner_read | fs::perms::owner_write);
  saveConfiguration(hostFiles(), directory, changedSettings());
  EXPECT_EQ(fs::status(directory + "MERLIX.CFG").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ConfigurationFileTest, AMissingFileLeavesTheSettings) {
  // One comparison after the three loads is enough, since a change made by an earlier load would
  // still be there at the end.
  PrinterSettings s = changedSettings();
  loadConfiguration(hostFiles(), directory, s);
  loadConfiguration(hostFiles(), directory + "absent/", s);
  fs::create_directory(directory + "MERLIX.CFG");  // not a file
  loadConfiguration(hostFiles(), directory, s);
  EXPECT_EQ(s, changedSettings());
}

TEST_F(ConfigurationFileTest, AShortFileIsDeletedAndTheSettingsStay) {
  // The second text stops just before the final "Y", which leaves eleven lines, one fewer than a
  // configuration needs.
  for (const std::string& text : {std::string(), kStartFile.substr(0, kStartFile.find("Y\r\n"))}) {
    write("MERLIX.CFG", text);
    PrinterSettings s = changedSettings();
    loadConfiguration(hostFiles(), directory, s);
    EXPECT_EQ(s, changedSettings());
    EXPECT_FALSE(fs::exists(directory + "MERLIX.CFG"));
  }
}

TEST_F(ConfigurationFileTest, ALongerFileIsReadAndLeftAsItIs) {
  // Thirteen lines: too many is not treated like too few, so the file is read and stays in place.
  const std::string text = configurationText(changedSettings()) + "extra\r\n";
  write("MERLIX.CFG", text);
  PrinterSettings s;
  loadConfiguration(hostFiles(), directory, s);
  EXPECT_EQ(s.paperWidth, 132);
  EXPECT_EQ(read("MERLIX.CFG"), text);
}

TEST_F(ConfigurationFileTest, AFileNamedInLowerCaseIsTheOneUsed) {
  write("merlix.cfg", configurationText(changedSettings()));
  PrinterSettings s;
  loadConfiguration(hostFiles(), directory, s);
  EXPECT_EQ(s.paperHeight, 72);
  // The save finds the lower-case file and replaces it under that name; a second file MERLIX.CFG
  // would make the count of entries 2.
  saveConfiguration(hostFiles(), directory, PrinterSettings{});
  EXPECT_EQ(read("merlix.cfg"), kStartFile);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(ConfigurationFileTest, AFailedSaveLeavesNothingHalfWritten) {
  fs::create_directory(directory + "MERLIX.CFG");  // the rename cannot replace a directory
  try {
    saveConfiguration(hostFiles(), directory, PrinterSettings{});
    FAIL() << "no error";
  } catch (const MerlixError& e) {
    EXPECT_EQ(e.number, kPathAccessError);
  }
  // The one entry is the directory made above, so the failed save has also removed what it wrote
  // before the rename.
  EXPECT_EQ(entries(), 1u);

  try {
    saveConfiguration(hostFiles(), directory + "absent/", PrinterSettings{});
    FAIL() << "no error";
  } catch (const MerlixError& e) {
    EXPECT_EQ(e.number, kFileNotFound);
  }
}

TEST_F(ConfigurationFileTest, SavingIntoAReadOnlyDirectoryIsPermissionDenied) {
  // Root passes over permission bits, so the save would succeed and the test would have nothing to
  // see.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes every directory";
  write("MERLIX.CFG", kStartFile);
  // The old file itself stays writable; what the system refuses is a new or renamed entry in the
  // directory. Reading stays allowed, which the last check needs.
  fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec);
  try {
    saveConfiguration(hostFiles(), directory, changedSettings());
    FAIL() << "no error";
  } catch (const MerlixError& e) {
    EXPECT_EQ(e.number, kPermissionDenied);
  }
  EXPECT_EQ(read("MERLIX.CFG"), kStartFile);
}

}  // namespace
}  // namespace merlix
