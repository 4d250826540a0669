// The batch mode, run as the program itself.
#include <gtest/gtest.h>

#include "support/temp_database.h"
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "builder/paf_builder.h"
#include "shell/configuration.h"

namespace {

// What one run of the program left behind. A status of -1 stands for a run that did not exit
// normally, which no real exit status (0 to 255) can be mistaken for.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Binary mode, because the tests compare CR LF and form feed bytes exactly. A file that cannot be
// opened reads as empty text.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Quotes one argument for the shell. Inside single quotes only the quote itself is special, so it
// closes the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& arg) {
  std::string text = "'";
  for (char ch : arg) text += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return text + "'";
}

// A directory of its own for one test or one run, removed with its contents at the end of the
// scope. The name ends in a slash, so callers append file names directly.
class Scratch {
 public:
  Scratch() {
    // mkdtemp writes the name it made over the six X, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/merlix-batch-XXXXXX";
    if (::mkdtemp(pattern)) dir_ = std::string(pattern) + "/";
  }
  ~Scratch() { std::filesystem::remove_all(dir_); }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// Runs the program under a time limit, so a program that hangs fails the test with 124.
ProgramRun merlix(const std::vector<std::string>& args) {
  Scratch scratch;
  std::string command = "timeout 20 " + quoted(MERLIX_BINARY);
  for (const std::string& arg : args) command.append(" ").append(quoted(arg));
  // Input from /dev/null means a program that reads its standard input meets the end of file
  // instead of waiting. The two streams go to separate files so that messages cannot mix with
  // worksheet bytes.
  command += " </dev/null >" + scratch.dir() + "out 2>" + scratch.dir() + "err";
  int raw = std::system(command.c_str());
  ProgramRun run;
  // system returns a wait status, from which WEXITSTATUS takes the exit code; that code exists
  // only when WIFEXITED holds.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = readFile(scratch.dir() + "out");
  run.err = readFile(scratch.dir() + "err");
  return run;
}

using Database = merlix::testing::TempDatabase;

// Sex D makes person 3 a deleted record, and RIN 9 lies past the last person. The tests of skipped
// RINs rest on both.
const char* kSmall = R"(
person 1
  name Ann /Bell/
  id A1
person 2
  name Ben /Bell/
  sex M
person 3
  name Gone /Away/
  sex D
family 1
  husband 2
  wife 1
  marriage 1900
)";

// The search goes on one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::size_t titleAt(const std::string& out, const std::string& name) { return out.find("Worksheet for " + name + "\r\n"); }

// Of the six RINs, 2, 1 and the second 2 give worksheets; 3 is deleted, and 0 and 9 name no
// person. A skipped RIN makes the status 1 but does not stop the ones after it.
TEST(Batch, WritesTheRinsInOrderAndReportsTheOnesItSkips) {
  Database db(kSmall);
  ProgramRun run = merlix({db.dir, "--rin", "2,3,0,9,1,2", "--no-notes"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(occurrences(run.out, "Worksheet for "), 3u);
  // The title is centred in 80 columns: its 22 characters leave 58, so 29 blanks go before it.
  // Position 0 also shows that nothing precedes the first worksheet.
  EXPECT_EQ(run.out.find("                             Worksheet for Ben BELL\r\nRIN:  2 "), 0u);
  EXPECT_LT(titleAt(run.out, "Ben BELL"), titleAt(run.out, "Ann BELL"));
  EXPECT_EQ(run.out.find("NOTES:"), std::string::npos);
  EXPECT_NE(run.err.find("RIN 3: Individual record is deleted.\n"), std::string::npos);
  EXPECT_NE(run.err.find("RIN 0 "), std::string::npos);
  EXPECT_NE(run.err.find("RIN 9 "), std::string::npos);
}

TEST(Batch, EveryWorksheetWrittenIsExitStatusZero) {
  Database db(kSmall);
  ProgramRun run = merlix({"--notes", db.dir, "--rin=1"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty());
  EXPECT_NE(run.out.find("Marriage date: ___ ____ 1900 at "), std::string::npos);
  // The tail is 10 bytes: CR LF, the six characters of the heading, CR LF. This person has no
  // notes, so the heading ends the output.
  EXPECT_EQ(run.out.substr(run.out.size() - 10), "\r\nNOTES:\r\n");
  EXPECT_EQ(merlix({db.dir, "--rin", "1", "--output", "-"}).out, run.out);
}

TEST(Batch, RinFileFollowsTheListRules) {
  Database db(kSmall);
  Scratch scratch;
  // The temporary stream is closed at the end of this statement, so the list is complete on disk
  // before the program starts. Its first line ends in CR LF and the others in LF alone; both must
  // be read.
  std::ofstream(scratch.dir() + "list.rin") << "2\r\n1\n2\n\n";
  ProgramRun run = merlix({db.dir, "--rin-file", scratch.dir() + "list.rin"});
  EXPECT_EQ(run.status, 1);  // the empty last line reads as RIN 0
  EXPECT_EQ(occurrences(run.out, "Worksheet for "), 3u);
  EXPECT_NE(run.err.find("RIN 0 "), std::string::npos);

  ProgramRun missing = merlix({db.dir, "--rin-file", scratch.dir() + "none.rin"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("merlix: error 53: file not found"), std::string::npos);
}

TEST(Batch, OutputFileIsAppendedTo) {
  Database db(kSmall);
  Scratch scratch;
  const std::string file = scratch.dir() + "sheets.txt";
  ProgramRun first = merlix({db.dir, "--rin", "1", "--output", file});
  ProgramRun second = merlix({db.dir, "--rin", "2", "--output", file});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(second.status, 0);
  EXPECT_TRUE(first.out.empty());
  std::string both = readFile(file);
  // Two appending runs must give the very bytes of one run over both RINs, so nothing may be added
  // between worksheets or at the start of a run.
  EXPECT_EQ(both, merlix({db.dir, "--rin", "1,2"}).out);
}

TEST(Batch, PrintGoesToThePrinterWithTheDatabasesSettings) {
  Database db(kSmall);
  Scratch scratch;
  merlix::PrinterSettings printer;
  printer.topMargin = 2;
  printer.leftMargin = 3;
  printer.printNotes = false;
  // The settings are read from the database's own directory, so the file has to be there before
  // the run. No notes option is given below, which leaves printNotes in force.
  std::ofstream(db.dir + "MERLIX.CFG", std::ios::binary) << merlix::configurationText(printer);
  const std::string printerFile = scratch.dir() + "lp";
  ProgramRun run = merlix({db.dir, "--rin", "1", "--print", "--printer", printerFile});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.empty());
  std::string bytes = readFile(printerFile);
  // Top margin 2 gives the two empty lines. Left margin 3 means text starts in column 3, so two
  // blanks go before it: the title has 29 + 2 = 31, and the empty line after it has none.
  EXPECT_EQ(bytes.find("\r\n\r\n                               Worksheet for Ann BELL\r\n\r\n  RIN:  1 "), 0u);
  EXPECT_EQ(bytes.find("NOTES:"), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "\x0c\r\n");

  ProgramRun broken = merlix({db.dir, "--rin", "1", "--print", "--printer", scratch.dir() + "no/such/printer"});
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.err.find("merlix: error 24: "), std::string::npos) << broken.err;
}

TEST(Batch, LocationCheckMessages) {
  Scratch scratch;
  ProgramRun missing = merlix({scratch.dir() + "nowhere", "--rin", "1"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("The directory you have selected does not exist."), std::string::npos);
  ProgramRun empty = merlix({scratch.dir(), "--rin", "1"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.err.find("The directory you have selected does not contain a PAF database."), std::string::npos);
}

TEST(Batch, AShortHeaderIsErrorSixtyTwo) {
  Database db(std::string(kSmall) + "truncate INDIV2.DAT 10\n");
  ProgramRun run = merlix({db.dir, "--rin", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("merlix: error 62: input past the end of a file"), std::string::npos) << run.err;
}

TEST(Batch, UsageErrorsAndHelp) {
  ProgramRun bad = merlix({"--rin", "1"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("usage: merlix"), std::string::npos);
  // Status 2 is for a wrong command line, 1 for a run that failed. The conflict is reported
  // although no database "db" has been set up.
  EXPECT_EQ(merlix({"db", "--rin", "1", "--print", "--output", "x"}).status, 2);
  ProgramRun help = merlix({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--rin-file FILE"), std::string::npos);
}

TEST(Batch, ADamagedDatabaseNeverHangs) {
  // Child chain 2 -> 3 -> 2, marriage chain 1 -> 1, notes 1 -> 2 -> 1, name tree 1 <-> 2.
  Database db(R"(
person 1
  name Pat /Loop/
  sex M
  set firstNotes 1
person 2
  name Kid /Loop/
person 3
  name Other /Loop/
  set nextSibling 2
family 1
  husband 1
  children 2 3
  set husbandNextMarriage 1
notes 1
  next 2
  text "one"
notes 2
  next 1
  text "two"
namerecord 1 2 2 Loop
namerecord 2 1 1 Pat
)");
  ProgramRun run = merlix({db.dir, "--rin", "1,2"});
  // A loop may end in a worksheet or in an error, but a hang gives 124 from timeout and fails
  // here.
  EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status << run.err;
  EXPECT_NE(run.out.find("Worksheet for "), std::string::npos);
}

TEST(Batch, SampleDatabaseWorksheet) {
  ProgramRun run = merlix({MERLIX_SAMPLE_DIR, "--rin", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("                     Worksheet for Edmund Josiah THORNBURY\r\n"), 0u);
  // The title line takes 60 bytes: 21 blanks, 37 characters and CR LF.
  EXPECT_EQ(run.out.find("RIN:  1            Sex: M    Soundex: T651       ID: THB-001        "), 60u);
  for (const char* line : {"Father: Josiah Abel THORNBURY\r\n", "Mother: Clara WEXLEY\r\n",
                           "Birth: 14 Mar 1852 at Ashgrove, Dunmore, Ohio, USA\r\n",
                           "Marriage date: 11 Oct 1875 at Millbrook, Dunmore, Ohio, USA\r\nSpouse: Lydia Ann FARROW\r\n",
                           "\r\nNOTES:\r\nEdmund Josiah Thornbury was the eldest surviving son of Josiah and Clara.\r\n"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line;
  }
}

}  // namespace
