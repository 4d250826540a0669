// --gedcom as the program runs it: the exit status, what goes to standard error, standard
// output as the file, and a replaced file that keeps its old content when the new one cannot
// be written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/host_text.h"
#include "support/temp_database.h"
#include "support/temp_dir.h"

namespace {

using merlix::testing::quoted;
using merlix::testing::readFile;

// The status stays -1 when the shell that runs the command did not exit normally.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// The program (or `program`, a command that runs it) with args, its output kept in a scratch
// directory of its own.
ProgramRun merlix(const std::vector<std::string>& args, const std::string& program = quoted(MERLIX_BINARY)) {
  // Lives until the result has been built, so both output files are read while they are still
  // there.
  const merlix::testing::TempDir scratch{"merlix-gedcom-run"};
  // A run that hangs is stopped after 20 seconds and then gives the status 124 of timeout, which
  // no test expects.
  std::string command = "timeout 20 " + program;
  // The arguments are quoted one by one, but program goes in as it stands, so it can be a command
  // with arguments of its own, as the prlimit one below.
  for (const std::string& arg : args) command.append(" ").append(quoted(arg));
  // Standard input is empty, so an option that reads it meets the end at once instead of waiting.
  command.append(" </dev/null >" + scratch.dir() + "out 2>" + scratch.dir() + "err");
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(scratch.dir() + "out"), readFile(scratch.dir() + "err")};
}

std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  // A directory iterator gives its entries in no fixed order; sorting makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// The end of the line is tied to its CR LF but the start is not tied to a line start. The argument
// may span several lines joined by CR LF, which then must follow one another directly.
bool holds(const std::string& text, const std::string& line) { return text.find(line + "\r\n") != std::string::npos; }

// John, RIN 1, and Mary, RIN 2, are the parents of Ann, RIN 3; the selections by ancestors and
// descendants below rely on this.
constexpr const char* kFamily =
    "person 1\n name John /Smith/\n sex M\nperson 2\n name Mary /Jones/\n sex F\n"
    "person 3\n name Ann /Smith/\nfamily 1\n husband 1\n wife 2\n children 3\n";

TEST(GedcomRun, WritesTheFileAndExitsZero) {
  const merlix::testing::TempDatabase db(kFamily);
  const merlix::testing::TempDir out{"merlix-gedcom-out"};
  const ProgramRun run = merlix({db.dir, "--gedcom", out.dir() + "family.ged"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::string file = readFile(out.dir() + "family.ged");
  EXPECT_TRUE(file.starts_with("0 HEAD\r\n"));
  EXPECT_TRUE(holds(file, "1 FILE family.ged"));
  EXPECT_TRUE(holds(file, "1 CHIL @I3@"));
  EXPECT_TRUE(file.ends_with("0 TRLR\r\n"));
  // The export is the sole entry, so no temporary file was left beside it.
  EXPECT_EQ(namesIn(out.dir()), std::vector<std::string>{"family.ged"});
}

TEST(GedcomRun, DashIsStandardOutputWithoutAFileLine) {
  const merlix::testing::TempDatabase db(kFamily);
  const merlix::testing::TempDir out{"merlix-gedcom-out"};
  const ProgramRun toFile = merlix({db.dir, "--gedcom", out.dir() + "family.ged"});
  const ProgramRun toOutput = merlix({db.dir, "--gedcom", "-"});
  EXPECT_EQ(toOutput.status, 0);
  EXPECT_EQ(toOutput.err, "");
  // The expected output is the exported file less its FILE line, so the two ways of writing must
  // agree in each other byte.
  std::string expected = readFile(out.dir() + "family.ged");
  const std::string fileLine = "1 FILE family.ged\r\n";
  // An assertion that stops the test here, because erase would throw if the line were not found.
  ASSERT_NE(expected.find(fileLine), std::string::npos);
  expected.erase(expected.find(fileLine), fileLine.size());
  EXPECT_EQ(toOutput.out, expected);
}

TEST(GedcomRun, ASkippedRinMakesTheStatusOneAndTheRestIsWritten) {
  const merlix::testing::TempDatabase db(kFamily);
  const merlix::testing::TempDir out{"merlix-gedcom-out"};
  // The database has three persons, so 1 can be exported and 9 lies outside it.
  const ProgramRun run = merlix({db.dir, "--gedcom", out.dir() + "one.ged", "--rin", "1,9"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "merlix: RIN 9 is not between 1 and 3; skipped.\n");
  const std::string file = readFile(out.dir() + "one.ged");
  EXPECT_TRUE(holds(file, "0 @I1@ INDI"));
  // Person 2 exists but was not asked for; a skipped RIN must not widen the selection to everyone.
  EXPECT_FALSE(holds(file, "0 @I2@ INDI"));
  EXPECT_TRUE(file.ends_with("0 TRLR\r\n"));
}

TEST(GedcomRun, LinksLeftOutAreCountedOnStandardErrorAndTheStatusStays) {
  struct Case {
    const char* description;
    const char* message;
  };
  // The first description has two persons and two families, so parentsMarriage 40, wife 900 and
  // husband 700 lead nowhere, which makes 3. Husband 2 names a real record and is not counted. The
  // second case checks the singular wording, and the third that a sound database gives no message.
  const std::vector<Case> cases{
      {"person 1\n set parentsMarriage 40\nperson 2\nfamily 1\n husband 2\n set wife 900\n"
       "family 2\n set husband 700\n marriage 1900\n",
       "merlix: 3 links that name no record were left out.\n"},
      {"person 1\n set parentsMarriage 40\n", "merlix: 1 link that names no record was left out.\n"},
      {kFamily, ""},
  };
  for (const Case& c : cases) {
    const merlix::testing::TempDatabase db(c.description);
    const ProgramRun run = merlix({db.dir, "--gedcom", "-"});
    EXPECT_EQ(run.status, 0) << c.description;
    EXPECT_EQ(run.err, c.message) << c.description;
    EXPECT_TRUE(run.out.ends_with("0 TRLR\r\n")) << c.description;
  }
}

TEST(GedcomRun, OtherOutputOptionsAreUsageErrors) {
  const merlix::testing::TempDatabase db(kFamily);
  const merlix::testing::TempDir out{"merlix-gedcom-out"};
  const std::string file = out.dir() + "never.ged";
  const std::vector<std::vector<std::string>> extras{{"--print"},
                                                     {"--notes"},
                                                     {"--no-notes"},
                                                     {"--output", out.dir() + "o.txt"},
                                                     {"--rin-list-out", out.dir() + "l.rin"},
                                                     {"--encoding", "utf-8"}};
  for (const std::vector<std::string>& extra : extras) {
    // These arguments alone ask for an ordinary export, so the usage error comes from the extra
    // option.
    std::vector<std::string> args{db.dir, "--gedcom", file, "--rin", "1"};
    args.insert(args.end(), extra.begin(), extra.end());
    const ProgramRun run = merlix(args);
    EXPECT_EQ(run.status, 2) << extra[0];
    EXPECT_NE(run.err, "") << extra[0];
  }
  // Checked once after the loop: none of the refused runs may have created the export or the file
  // named by its extra option.
  EXPECT_TRUE(namesIn(out.dir()).empty());
}

TEST(GedcomRun, TheHeaderNamesTheDatabaseAndTheSelection) {
  // Person 4 is there for the last case, where the note has to do without a name.
  const merlix::testing::TempDatabase db(kFamily + std::string("person 4\n sex D\n"));
  // The path of the database ends in a slash, so parent_path just drops that slash and filename
  // then gives the directory's own name: "/tmp/x/" becomes "/tmp/x" and then "x".
  const std::string dir = std::filesystem::path(db.dir).parent_path().filename();
  const merlix::testing::TempDir lists{"merlix-gedcom-list"};
  std::ofstream(lists.dir() + "kin.rin") << "1\r\n3\r\n";
  struct Case {
    std::vector<std::string> selection;
    std::string note;
  };
  // RINs are noted in the order typed, so "3,1-2" stays "3, 1-2". The number after a colon limits
  // the generations, with a singular for 1; without it the note says all generations. The list
  // read from standard input is empty here, and the note still tells where it came from.
  const std::vector<Case> cases{
      {{}, "Every individual"},
      {{"--rin", "3,1-2"}, "RINs 3, 1-2"},
      {{"--rin", "2"}, "RIN 2"},
      {{"--rin-file", lists.dir() + "kin.rin"}, "RINs listed in kin.rin"},
      {{"--rin-file", "-"}, "RINs read from standard input"},
      {{"--ancestors", "3:5"}, "Ancestors of RIN 3 (Ann SMITH), 5 generations,"},
      {{"--descendants", "1"}, "Descendants of RIN 1 (John SMITH), all generations,"},
      {{"--end-of-line", "3:1"}, "Brick walls of RIN 3 (Ann SMITH), 1 generation,"},
      {{"--ancestors", "4"}, "Ancestors of RIN 4, all generations,"},  // deleted: no name
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{db.dir, "--gedcom", "-"};
    args.insert(args.end(), c.selection.begin(), c.selection.end());
    const ProgramRun run = merlix(args);
    // The two lines are searched as one text, so DATA must come directly after NAME.
    EXPECT_TRUE(holds(run.out, "2 NAME Merlix\r\n2 DATA " + dir)) << run.out.substr(0, 200);
    EXPECT_TRUE(holds(run.out, "1 NOTE " + c.note + " of the PAF 2.x database in " + dir)) << run.out.substr(0, 400);
  }
}

TEST(GedcomRun, PlaceFormGoesIntoTheHeaderAndAWrongOneIsAUsageError) {
  const merlix::testing::TempDatabase db(kFamily);
  const ProgramRun standard = merlix({db.dir, "--gedcom", "-"});
  EXPECT_TRUE(holds(standard.out, "1 CHAR UTF-8\r\n1 PLAC\r\n2 FORM City, County, State, Country"));
  // Typed without blanks after the commas; the header still writes the levels with ", " between
  // them.
  const ProgramRun other = merlix({db.dir, "--gedcom", "-", "--place-form", "Parish,County,Region,Country"});
  EXPECT_EQ(other.status, 0);
  EXPECT_TRUE(holds(other.out, "1 PLAC\r\n2 FORM Parish, County, Region, Country"));
  // Two levels instead of four are refused before anything is written to standard output.
  const ProgramRun wrong = merlix({db.dir, "--gedcom", "-", "--place-form", "Parish, County"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.out, "");
  EXPECT_NE(wrong.err.find("four place levels separated by commas"), std::string::npos) << wrong.err;
}

TEST(GedcomRun, AReplacedFileKeepsItsOldContentWhenTheWriteFails) {
  std::string description;
  // Enough persons to carry the export past the 4096 bytes that the run below may write to one
  // file.
  for (int rin = 1; rin <= 200; ++rin) description += "person " + std::to_string(rin) + "\n name John /Smith/\n";
  const merlix::testing::TempDatabase db(description);
  const merlix::testing::TempDir out{"merlix-gedcom-out"};
  const std::string file = out.dir() + "family.ged";
  const std::string old = "0 HEAD\r\n1 NOTE the earlier export\r\n0 TRLR\r\n";
  std::ofstream(file, std::ios::binary) << old;
  // The new file needs far more than the limit on the size of a file the program may write.
  const ProgramRun run = merlix({db.dir, "--gedcom", file}, "prlimit --fsize=4096 " + quoted(MERLIX_BINARY));
  // Passing the file size limit raises a signal that by default ends a process. Status 1 together
  // with the message shows that the program met it as a failed write and reported it.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("error 61"), std::string::npos) << run.err;
  // The old text is unchanged to the byte, so the new content cannot have been written over it in
  // place.
  EXPECT_EQ(readFile(file), old);
  EXPECT_EQ(namesIn(out.dir()), std::vector<std::string>{"family.ged"});  // nothing left beside it
}

}  // namespace
