// The batch mode, run as the program itself.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "builder/paf_builder.h"
#include "shell/configuration.h"
#include "support/device_nodes.h"
#include "support/host_text.h"
#include "support/temp_database.h"
#include "support/unprivileged.h"

namespace {

// Runs the built program through the shell on small databases made from text descriptions, and
// compares its exit status, output streams and files with what is expected. A test builds a
// database and passes arguments to merlix(), which puts the command line together, runs it and
// reads both streams back into this struct; a How changes the directory, the command or where
// standard output goes. Expected worksheets often come from a second, simpler run of the same
// program, not from stored text. The tests expect status 0 for a complete run, 1 for something
// skipped or failed and 2 for a wrong command line.
struct ProgramRun {
  // Stays -1 when the command did not exit normally, so it can be told from every real exit
  // status, which lies between 0 and 255.
  int status = -1;
  std::string out;
  std::string err;
};

using merlix::testing::quoted;
using merlix::testing::readFile;

using Scratch = merlix::testing::TempDir;

// How a run is made: from the directory cwd when one is given, as the command program instead
// of the program itself, and with standard output sent to stdoutTo instead of being kept.
struct How {
  // Relative paths among the arguments are then resolved from here. Empty means no cd at all, so
  // the run keeps the directory of the test process.
  std::string cwd;
  // Shell text, put into the command line as it stands: whoever sets it must quote paths, and may
  // put a prefix such as prlimit or a whole sh -c script in front of the binary.
  std::string program = quoted(MERLIX_BINARY);
  // Also raw shell text, placed directly after the ">" of the redirection. A value that itself
  // begins with ">" therefore appends instead of replacing. When it is set, ProgramRun::out does
  // not hold the program's output.
  std::string stdoutTo;
};

How fromDirectory(const std::string& cwd) {
  How how;
  how.cwd = cwd;
  return how;
}

How asCommand(const std::string& program, const std::string& stdoutTo = {}) {
  How how;
  how.program = program;
  how.stdoutTo = stdoutTo;
  return how;
}

How sendingStandardOutputTo(const std::string& path) { return asCommand(quoted(MERLIX_BINARY), path); }

// The program under a limit on the size of the files it writes.
std::string withFileSizeLimit(std::size_t bytes) {
  // The limit counts bytes for each single file and is inherited by the program. A write that
  // would cross it is cut short or refused by the system, which stands in for a disk that fills up
  // at an exactly chosen byte.
  return "prlimit --fsize=" + std::to_string(bytes) + " " + quoted(MERLIX_BINARY);
}

// Runs the program under a time limit, so a program that hangs fails the test with 124.
ProgramRun merlix(const std::vector<std::string>& args, const How& how = {}) {
  // The two stream files live in a directory of this call's own, so tests that count the entries
  // of their own scratch directory do not find them there.
  Scratch scratch{"merlix-batch"};
  // The cd comes before timeout because it is a shell builtin, and timeout comes before
  // how.program so that the 20 seconds also cover a prefix such as prlimit. With cwd set the text
  // reads: cd DIR && timeout 20 PROGRAM.
  std::string command = (how.cwd.empty() ? "" : "cd " + quoted(how.cwd) + " && ") + "timeout 20 " + how.program;
  // Each argument is quoted by itself, so backslashes, spaces and control bytes are not
  // interpreted by the shell on the way to the program.
  for (const std::string& arg : args) command.append(" ").append(quoted(arg));
  // Standard input is /dev/null, so a run cannot wait for a keyboard. A test that needs input has
  // to bring its own pipe inside how.program.
  command.append(" </dev/null >")
      .append(how.stdoutTo.empty() ? scratch.dir() + "out" : how.stdoutTo)
      .append(" 2>")
      .append(scratch.dir())
      .append("err");
  // The result is a wait status, not an exit code, and has to be taken apart with the WIF macros
  // before it is compared.
  int raw = std::system(command.c_str());
  ProgramRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = readFile(scratch.dir() + "out");
  run.err = readFile(scratch.dir() + "err");
  return run;
}

using Database = merlix::testing::TempDatabase;

// The database most expectations here are computed from. It has three records, so messages name
// the range 1 to 3, but RIN 3 is marked deleted by sex D and has no worksheet: only 1 and 2 can be
// written.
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

// The search goes on one character after each match, not after its end, so overlapping matches
// count too. The texts searched for here do not overlap themselves, which makes it a plain count.
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Gives npos, the largest size_t, when there is no such title. The line end is part of the search,
// so a longer name that starts the same way does not match.
std::size_t titleAt(const std::string& out, const std::string& name) {
  return out.find("Worksheet for " + name + "\r\n");
}

// Of the six items, 2, 1 and 2 give worksheets, the repeated one twice; 3 is deleted, 0 and 9 lie
// outside the database. One skipped item is enough for status 1, though the others are still
// written.
TEST(Batch, WritesTheRinsInOrderAndReportsTheOnesItSkips) {
  Database db(kSmall);
  ProgramRun run = merlix({db.dir, "--rin", "2,3,0,9,1,2", "--no-notes"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(occurrences(run.out, "Worksheet for "), 3u);
  // Found at position 0 means that nothing comes before the title, not even a blank line, and that
  // Ben, the first RIN asked for, comes first.
  EXPECT_EQ(run.out.find("                             Worksheet for Ben BELL\r\nRIN:  2 "), 0u);
  EXPECT_LT(titleAt(run.out, "Ben BELL"), titleAt(run.out, "Ann BELL"));
  EXPECT_EQ(run.out.find("NOTES:"), std::string::npos);
  EXPECT_NE(run.err.find("RIN 3: Individual record is deleted.\n"), std::string::npos);
  EXPECT_NE(run.err.find("RIN 0 "), std::string::npos);
  EXPECT_NE(run.err.find("RIN 9 "), std::string::npos);
}

TEST(Batch, EveryWorksheetWrittenIsExitStatusZero) {
  Database db(kSmall);
  // An option may stand before the directory, and a value may be joined to its option by an equals
  // sign.
  ProgramRun run = merlix({"--notes", db.dir, "--rin=1"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty());
  // The database has the year alone, so the day and the month appear as lines to be filled in by
  // hand.
  EXPECT_NE(run.out.find("Marriage date: ___ ____ 1900 at "), std::string::npos);
  // The ten characters are CR LF, the six of "NOTES:" and CR LF again: the heading is written even
  // for a person without notes, and nothing follows it.
  EXPECT_EQ(run.out.substr(run.out.size() - 10), "\r\nNOTES:\r\n");
  EXPECT_EQ(merlix({db.dir, "--rin", "1", "--output", "-"}).out, run.out);
}

TEST(Batch, RinFileFollowsTheListRules) {
  Database db(kSmall);
  Scratch scratch;
  // CR LF and bare LF are mixed on purpose, and RIN 2 stands twice. The items read are 2, 1, 2 and
  // an empty one, hence three worksheets and one message about RIN 0.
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
  // Two runs appended to one file must equal one run over both RINs, so no separator or header may
  // depend on where a run starts.
  EXPECT_EQ(both, merlix({db.dir, "--rin", "1,2"}).out);
}

TEST(Batch, PrintGoesToThePrinterWithTheDatabasesSettings) {
  Database db(kSmall);
  Scratch scratch;
  merlix::PrinterSettings printer;
  printer.topMargin = 2;
  printer.leftMargin = 3;
  printer.printNotes = false;
  // The settings file is written by the program's own configurationText, so the test follows that
  // format without spelling it out. The temporary stream is closed at the end of the statement,
  // before the run reads the file.
  std::ofstream(db.dir + "MERLIX.CFG", std::ios::binary) << merlix::configurationText(printer);
  const std::string printerFile = scratch.dir() + "lp";
  ProgramRun run = merlix({db.dir, "--rin", "1", "--print", "--printer", printerFile});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.empty());
  std::string bytes = readFile(printerFile);
  // The left margin is the column the text starts in: with 3, the RIN line gets two spaces in
  // front. The top margin of 2 shows as two line ends before the title.
  EXPECT_EQ(bytes.find("\r\n\r\n                               Worksheet for Ann BELL\r\n\r\n  RIN:  1 "), 0u);
  EXPECT_EQ(bytes.find("NOTES:"), std::string::npos);
  // A printed worksheet ends with a form feed and a line end, three bytes, where one written to
  // standard output ends with its last text line.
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

// NAME2.DAT is still there, so the directory passes as a database. The loss shows later, when the
// header of the individual file is read, and is therefore reported as a read error and not as a
// wrong directory.
TEST(Batch, AMissingHeaderIsErrorSixtyTwo) {
  Database db(std::string(kSmall) + "omit INDIV2.DAT\n");
  ProgramRun run = merlix({db.dir, "--rin", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("merlix: error 62: input past the end of a file"), std::string::npos) << run.err;
}

// A folder whose files are too short for a PAF 2.x database is refused like one without
// NAME2.DAT, naming the file, before anything is written.
TEST(Batch, FilesTooShortAreNoDatabase) {
  // Each cut leaves a file shorter than its header, down to an empty one. NAME2.DAT at 1 byte also
  // checks the singular "byte".
  const struct {
    const char* cut;
    const char* line;
  } cases[] = {
      {"truncate INDIV2.DAT 3\n", "INDIV2.DAT is 3 bytes long: not a PAF 2.x database.\n"},
      {"truncate MARR2.DAT 20\n", "MARR2.DAT is 20 bytes long: not a PAF 2.x database.\n"},
      {"truncate NAME2.DAT 1\n", "NAME2.DAT is 1 byte long: not a PAF 2.x database.\n"},
      {"truncate NAME2.DAT 0\n", "NAME2.DAT is 0 bytes long: not a PAF 2.x database.\n"},
  };
  for (const auto& c : cases) {
    Database db(std::string(kSmall) + c.cut);
    ProgramRun run = merlix({db.dir, "--rin", "1"});
    EXPECT_EQ(run.status, 1) << c.cut;
    // The whole of standard error is compared, so a file that is too short gives this one line and
    // no further read error after it.
    EXPECT_EQ(run.err, "merlix: " + db.dir + ": " + c.line) << c.cut;
    EXPECT_TRUE(run.out.empty()) << c.cut;
  }
  // Exactly a header long is long enough.
  Database header(std::string(kSmall) + "truncate MARR2.DAT 21\n");
  EXPECT_EQ(merlix({header.dir, "--rin", "1"}).status, 0);
}

TEST(Batch, UsageErrorsAndHelp) {
  // The reason and where to read more, not the whole help whose first lines would scroll away.
  ProgramRun bad = merlix({"--rin", "1"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "merlix: the batch mode needs a DATABASE directory\nTry 'merlix --help' for more information.\n");
  // No database is made in this test: the arguments are judged before the directory is looked at,
  // so a slip in an option is reported as such with status 2.
  ProgramRun slip = merlix({"db", "--rin", "1", "--outptu", "x"});
  EXPECT_EQ(slip.status, 2);
  EXPECT_EQ(slip.err,
            "merlix: unknown option --outptu. Did you mean --output?\nTry 'merlix --help' for more information.\n");
  // A worksheet goes either to the printer or to a file. Asking for both is a wrong command line,
  // not a choice the program makes silently.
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
  // A chain followed without end would be stopped by the time limit in merlix() and show here as
  // status 124 instead of 0.
  ProgramRun run = merlix({db.dir, "--rin", "1,2"});
  // Every loop is cut where it closes: both worksheets are written, nothing is skipped.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("Worksheet for "), std::string::npos);
}

TEST(Batch, RinRangesAreTheirRinsInOrder) {
  Database db(kSmall);
  // The range expands in place: 2,1-2 becomes 2, 1, 2. The RIN named twice is written twice, as in
  // a list without ranges.
  ProgramRun ranges = merlix({db.dir, "--rin", "2,1-2", "--no-notes"});
  EXPECT_EQ(ranges.status, 0) << ranges.err;
  EXPECT_EQ(occurrences(ranges.out, "Worksheet for "), 3u);
  EXPECT_EQ(ranges.out, merlix({db.dir, "--rin", "2,1,2", "--no-notes"}).out);
  // A backwards range is refused with the command line, before any output. It is neither turned
  // round nor read as empty.
  ProgramRun backwards = merlix({db.dir, "--rin", "3-1"});
  EXPECT_EQ(backwards.status, 2);
  EXPECT_NE(backwards.err.find("the range 3-1 ends below its start"), std::string::npos) << backwards.err;
  EXPECT_TRUE(backwards.out.empty());
}

// Ann (1) is the child of Ben (2) and Cat (4); Ben's father is Dan (5), his mother unknown.
const char* kPlan = R"(
person 1
  name Ann /Bell/
person 2
  name Ben /Bell/
  sex M
person 3
  name Gone /Away/
  sex D
person 4
  name Cat /Dunn/
person 5
  name Dan /Bell/
  sex M
family 1
  husband 2
  wife 4
  children 1
family 2
  husband 5
  children 2
)";

TEST(Batch, WalkWorksheetsAreThoseOfTheRinListTheWalkWrites) {
  Database db(kPlan);
  Scratch scratch;
  // The number after the colon limits the generations, counting the start as the first: 1:2 keeps
  // Ann and her parents but drops Dan, and 5:2 stops at Ben. With --end-of-line a person counts
  // when at least one parent is unknown: Ben lacks a mother, Cat and Dan lack both parents, and
  // Ann, who has both, is left out.
  const struct {
    const char* option;
    const char* rin;
    const char* list;
  } cases[] = {
      {"--ancestors", "1", "1\r\n2\r\n4\r\n5\r\n"}, {"--ancestors", "1:2", "1\r\n2\r\n4\r\n"},
      {"--end-of-line", "1", "2\r\n4\r\n5\r\n"},    {"--descendants", "5", "5\r\n2\r\n1\r\n"},
      {"--descendants", "5:2", "5\r\n2\r\n"},
  };
  for (const auto& c : cases) {
    const std::string selection = std::string(c.option) + " " + c.rin;
    const std::string list = scratch.dir() + "plan.rin";
    // With --rin-list-out the selection is written as a list in place of the worksheets, so
    // standard output has to stay empty.
    ProgramRun listed = merlix({db.dir, c.option, c.rin, "--rin-list-out", list});
    EXPECT_EQ(listed.status, 0) << selection << ": " << listed.err;
    EXPECT_TRUE(listed.out.empty()) << selection;
    EXPECT_EQ(readFile(list), c.list) << selection;

    ProgramRun walked = merlix({db.dir, c.option, c.rin});
    ProgramRun fromList = merlix({db.dir, "--rin-file", list});
    // The list's lines as one --rin argument.
    std::string typed;
    // Drops each CR and turns each LF into a comma: "5\r\n2\r\n" becomes "5,2,". The comma left at
    // the end adds no worksheet, or the comparison with the walk would fail.
    for (char ch : std::string(c.list))
      if (ch != '\r') typed += ch == '\n' ? ',' : ch;
    ProgramRun fromRins = merlix({db.dir, "--rin", typed});
    EXPECT_EQ(walked.status, 0) << selection << ": " << walked.err;
    // The list has one line end for each RIN, so counting them gives the number of worksheets to
    // expect.
    EXPECT_EQ(occurrences(walked.out, "Worksheet for "), occurrences(c.list, "\n")) << selection;
    EXPECT_EQ(walked.out, fromList.out) << selection;
    EXPECT_EQ(walked.out, fromRins.out) << selection;
  }
}

TEST(Batch, EndOfLineNamesEachIndividualOnStandardError) {
  Database db(kPlan);
  // Ahnentafel numbers double with each generation: the father of n is 2n and the mother 2n + 1.
  // Ann is 1, so Ben is 2, Cat 3, and Ben's father Dan is 4.
  const std::string lines =
      "Ahnentafel 2, generation 2, RIN 2: Ben BELL\n"
      "Ahnentafel 3, generation 2, RIN 4: Cat DUNN\n"
      "Ahnentafel 4, generation 3, RIN 5: Dan BELL\n";
  Scratch scratch;
  ProgramRun run = merlix({db.dir, "--end-of-line", "1", "--output", scratch.dir() + "walls.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, lines);
  EXPECT_EQ(readFile(scratch.dir() + "walls.txt"), merlix({db.dir, "--rin", "2,4,5"}).out);
  // The same lines appear when a list is written instead of worksheets, while a plain --ancestors
  // walk over the same people says nothing.
  EXPECT_EQ(merlix({db.dir, "--end-of-line", "1", "--rin-list-out", scratch.dir() + "walls.rin"}).err, lines);
  EXPECT_EQ(merlix({db.dir, "--ancestors", "1"}).err, "");
}

TEST(Batch, AStartingRinWithoutAWorksheetIsSkipped) {
  Database db(kPlan);
  Scratch scratch;
  // The numbers sit at the edges: 6 is one past the last RIN, 0 one before the first, and two do
  // not fit 32 bits. Cut to 32 bits, -4294967297 would turn into -1; the message must show it as
  // typed, without the ":2" that limits the generations.
  const struct {
    const char* option;
    const char* rin;
    const char* message;
  } cases[] = {
      {"--ancestors", "6", "merlix: RIN 6 is not between 1 and 5; skipped.\n"},
      {"--end-of-line", "0", "merlix: RIN 0 is not between 1 and 5; skipped.\n"},
      {"--ancestors", "99999999999", "merlix: RIN 99999999999 is not between 1 and 5; skipped.\n"},
      {"--end-of-line", "-4294967297:2", "merlix: RIN -4294967297 is not between 1 and 5; skipped.\n"},
      {"--descendants", "3", "RIN 3: Individual record is deleted.\n"},
  };
  for (const auto& c : cases) {
    ProgramRun run = merlix({db.dir, c.option, c.rin});
    EXPECT_EQ(run.status, 1) << c.option;
    EXPECT_EQ(run.err, c.message) << c.option;
    EXPECT_TRUE(run.out.empty()) << c.option;
    ProgramRun listed = merlix({db.dir, c.option, c.rin, "--rin-list-out", scratch.dir() + "none.rin"});
    EXPECT_EQ(listed.status, 1) << c.option;
    EXPECT_EQ(listed.err, c.message) << c.option;
    // A walk that selects nobody leaves no list file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(scratch.dir() + "none.rin")) << c.option;
  }
}

TEST(Batch, RinListOutReplacesTheFileWhole) {
  Database db(kPlan);
  Scratch scratch;
  const std::string list = scratch.dir() + "plan.rin";
  // The old content is longer than the new list, so a file written over from its start without
  // being replaced would show leftover nines after the last RIN.
  std::ofstream(list, std::ios::binary) << std::string(500, '9');
  // A neighbour with a likely name for a temporary file. It belongs to somebody else, so the run
  // may neither write over it nor remove it.
  std::ofstream(list + ".new", std::ios::binary) << "someone else's";
  ProgramRun run = merlix({db.dir, "--rin", "5,1-2", "--rin-list-out", list});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFile(list), "5\r\n1\r\n2\r\n");
  EXPECT_EQ(readFile(list + ".new"), "someone else's");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.dir())) ++files;
  EXPECT_EQ(files, 2u);  // no temporary file is left behind

  ProgramRun unwritable = merlix({db.dir, "--rin", "1", "--rin-list-out", scratch.dir() + "no/such/dir/plan.rin"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("merlix: error "), std::string::npos) << unwritable.err;
}

TEST(Batch, RinListOutNeverWritesADatabaseFile) {
  Database db(kPlan);
  Scratch scratch;
  std::filesystem::create_symlink(db.dir + "INDIV2.DAT", scratch.dir() + "link.rin");
  const std::string marriages = db.readFile("MARR2.DAT");
  const std::string individuals = db.readFile("INDIV2.DAT");
  // Three ways to the same kind of target: the exact name, the name in small letters, and a link
  // from another directory. Comparing the text of the paths alone would miss the last one.
  for (const std::string& target : {db.dir + "MARR2.DAT", db.dir + "marr2.dat", scratch.dir() + "link.rin"}) {
    if (!std::filesystem::exists(target)) continue;  // a file system that tells case apart
    ProgramRun run = merlix({db.dir, "--ancestors", "1", "--rin-list-out", target});
    EXPECT_EQ(run.status, 1) << target;
    EXPECT_NE(run.err.find("merlix: error 70: "), std::string::npos) << target << ": " << run.err;
  }
  EXPECT_EQ(db.readFile("MARR2.DAT"), marriages);
  EXPECT_EQ(db.readFile("INDIV2.DAT"), individuals);
  // Replacing a file by renaming a new one over it would swap the link for a plain file and leave
  // the database untouched. The link must survive, so the refusal has to come before that step.
  EXPECT_TRUE(std::filesystem::is_symlink(scratch.dir() + "link.rin"));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(db.dir)) ++files;
  // The four are the database's own DAT files; a temporary file started beside the target would
  // make it five.
  EXPECT_EQ(files, 4u);
}

TEST(Batch, SampleDatabaseWorksheet) {
  const Database sample = Database::sampleCopy();
  ProgramRun run = merlix({sample.dir, "--rin", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("                     Worksheet for Edmund Josiah THORNBURY\r\n"), 0u);
  // The title line is 21 spaces, 37 characters of text and CR LF, 60 in all, so position 60 is the
  // very start of the second line.
  EXPECT_EQ(run.out.find("RIN:  1            Sex: M    Soundex: T651       ID: THB-001        "), 60u);
  for (const char* line :
       {"Father: Josiah Abel THORNBURY\r\n", "Mother: Clara WEXLEY\r\n",
        "Birth: 14 Mar 1852 at Ashgrove, Dunmore, Ohio, USA\r\n",
        "Marriage date: 11 Oct 1875 at Millbrook, Dunmore, Ohio, USA\r\nSpouse: Lydia Ann FARROW\r\n",
        "\r\nNOTES:\r\nEdmund Josiah Thornbury was the eldest surviving son of Josiah and Clara.\r\n"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line;
  }
}

// Every file of a directory with its bytes.
std::map<std::string, std::string> filesIn(const std::string& dir) {
  // A map sorts by name, so two snapshots compare equal whatever order the directory is listed in.
  std::map<std::string, std::string> files;
  // Entries that are not regular files are recorded by name with empty content. They are not
  // opened, since opening a FIFO could block the test.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    files[entry.path().filename().string()] = entry.is_regular_file() ? readFile(entry.path().string()) : "";
  return files;
}

TEST(BatchDestinations, ThePrinterIsNeverADatabaseFile) {
  Database db(kSmall);
  Scratch scratch;
  std::filesystem::create_symlink(db.dir + "INDIV2.DAT", scratch.dir() + "lp");
  const auto before = filesIn(db.dir);
  const struct {
    std::string printer;
    std::string cwd;
  } cases[] = {
      {db.dir + "NAME2.DAT", ""},
      {db.dir + "name2.dat", ""},
      {scratch.dir() + "lp", ""},
      {"MARR2.DAT", db.dir},
  };
  // RIN 9 does not exist and would earn a message of its own. As standard error holds the refusal
  // alone, the printer is checked before the first RIN is handled, and the path is named as it was
  // typed.
  for (const auto& c : cases) {
    ProgramRun run = merlix({db.dir, "--rin", "1,9", "--print", "--printer", c.printer}, fromDirectory(c.cwd));
    EXPECT_EQ(run.status, 1) << c.printer;
    EXPECT_EQ(run.err, "merlix: error 70: permission denied (" + c.printer + ": is a database file)\n") << c.printer;
    EXPECT_TRUE(run.out.empty()) << c.printer;
    EXPECT_EQ(filesIn(db.dir), before) << c.printer;
  }
}

TEST(BatchDestinations, ARefusedOutputFileIsNeverMade) {
  Database db(kSmall);
  Scratch scratch;
  // After the renaming the database exists in small letters alone, so NAME2.DAT is a name with no
  // file behind it. Opening that for appending would create an empty second NAME2.DAT beside the
  // real one, which the comparison of the directory would show.
  for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"}) {
    std::string lower = name;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::filesystem::rename(db.dir + name, db.dir + lower);
  }
  // The link now points to a name that no longer exists, so it cannot be recognised by comparing
  // it with an existing file. Opening it for writing would create its target inside the database
  // directory.
  std::filesystem::create_symlink(db.dir + "INDIV2.DAT", scratch.dir() + "dangling.txt");
  const auto before = filesIn(db.dir);
  for (const std::string& output : {db.dir + "NAME2.DAT", db.dir + "marr2.dat", scratch.dir() + "dangling.txt"}) {
    ProgramRun run = merlix({db.dir, "--rin", "1", "--output", output});
    EXPECT_EQ(run.status, 1) << output;
    EXPECT_EQ(run.err, "merlix: error 70: permission denied (" + output + ": is a database file)\n") << output;
    EXPECT_EQ(filesIn(db.dir), before) << output;
  }
  // The database still reads as it did: its names are not blank.
  ProgramRun after = merlix({db.dir, "--rin", "1"});
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_NE(after.out.find("Worksheet for Ann BELL\r\n"), std::string::npos);
}

// Puts something that is not a regular file at path: a FIFO, a directory, a socket, or a link
// to a device.
void putSpecialFile(const std::string& kind, const std::string& path) {
  // The path holds the real database file until now. It has to go first, because mkfifo, bind and
  // the link creation fail on a name that exists.
  std::filesystem::remove(path);
  if (kind == "fifo") {
    // A failed ASSERT leaves this helper only; the calling test goes on and then reports its own
    // mismatch. The helper returns void because ASSERT macros require it.
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
  } else if (kind == "directory") {
    std::filesystem::create_directory(path);
  } else if (kind == "socket") {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A socket path has a small fixed room in the address. The strict comparison leaves at least
    // one of the zero bytes set by the braces as the terminator, since copy writes none.
    ASSERT_LT(path.size(), sizeof address.sun_path) << path;
    path.copy(address.sun_path, path.size());
    // It is bind that creates the entry in the directory. The entry stays after the descriptor is
    // closed, so the program later meets a socket nobody listens on.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
  } else {
    // Any other kind, "device" in the cases, ends up here. Reading /dev/zero has no end, so a
    // program that tried to read the file whole would run into the time limit.
    std::filesystem::create_symlink("/dev/zero", path);
  }
}

// A database file that is no regular file counts as missing, and never keeps the program
// waiting: NAME2.DAT is no database, INDIV2.DAT and MARR2.DAT have no header (62), NOTES2.DAT
// has no notes. A directory in place of NOTES2.DAT is a file that cannot be read (75).
TEST(BatchSpecialFiles, ADatabaseFileThatIsNoRegularFileCountsAsMissing) {
  // Person 4 has a note so that a lost notes file makes a visible difference: without one the
  // worksheet must end at the bare NOTES: heading instead of showing "Kept".
  const std::string description = std::string(kSmall) + "person 4\n name Dee /Bell/\n note \"Kept\"\n";
  const struct {
    const char* file;
    const char* kind;
    int status;
    const char* message;  // on standard error; empty: none
  } cases[] = {
      {"NAME2.DAT", "fifo", 1, "The directory you have selected does not contain a PAF database."},
      {"NAME2.DAT", "device", 1, "The directory you have selected does not contain a PAF database."},
      {"INDIV2.DAT", "fifo", 1, "merlix: error 62: input past the end of a file"},
      {"INDIV2.DAT", "socket", 1, "merlix: error 62: input past the end of a file"},
      {"INDIV2.DAT", "directory", 1, "merlix: error 62: input past the end of a file"},
      {"MARR2.DAT", "fifo", 1, "merlix: error 62: input past the end of a file"},
      {"MARR2.DAT", "device", 1, "merlix: error 62: input past the end of a file"},
      {"NOTES2.DAT", "fifo", 0, ""},
      {"NOTES2.DAT", "socket", 0, ""},
      {"NOTES2.DAT", "device", 0, ""},
      {"NOTES2.DAT", "directory", 1, "merlix: RIN 4: error 75 (path or file access error: "},
  };
  for (const auto& c : cases) {
    const std::string where = std::string(c.file) + " as " + c.kind;
    Database db(description);
    putSpecialFile(c.kind, db.dir + c.file);
    ProgramRun run = merlix({db.dir, "--rin", "4", "--notes"});
    EXPECT_EQ(run.status, c.status) << where << ": " << run.err;
    // An empty message stands for a run that must stay silent and end in the empty notes section;
    // the others are searched for as part of standard error.
    if (*c.message) {
      EXPECT_NE(run.err.find(c.message), std::string::npos) << where << ": " << run.err;
    } else {
      EXPECT_EQ(run.err, "") << where;
      EXPECT_EQ(run.out.substr(run.out.size() - 10), "\r\nNOTES:\r\n") << where;
    }
  }
}

TEST(BatchSpecialFiles, ARinListThatIsNoRegularFileIsOneThatCannotBeOpened) {
  Database db(kSmall);
  Scratch scratch;
  // Nobody writes to this FIFO, so a program that opened it in the ordinary way would wait for a
  // writer until the time limit.
  ASSERT_EQ(::mkfifo((scratch.dir() + "list.rin").c_str(), 0644), 0);
  for (const std::string& list : {scratch.dir() + "list.rin", std::string("/dev/zero")}) {
    ProgramRun run = merlix({db.dir, "--rin-file", list});
    EXPECT_EQ(run.status, 1) << list;
    EXPECT_EQ(run.err, "merlix: error 53: file not found (" + list + ": not a regular file)\n") << list;
    EXPECT_TRUE(run.out.empty()) << list;
  }
}

TEST(BatchRinFile, AnItemThatIsNoNumberIsNamed) {
  Database db(kSmall);
  Scratch scratch;
  const std::string list = scratch.dir() + "LIST.RIN";
  // One item for each outcome: a good RIN, no number at all, a number with a tail, bytes that
  // cannot be printed, and an empty last line. In the message the control byte 1 is spelled \x01
  // and the byte above 127 becomes a question mark.
  std::ofstream(list, std::ios::binary) << "2\r\nabc\r\n1x\r\n\x01\xfe\r\n\r\n";
  ProgramRun run = merlix({db.dir, "--rin-file", list});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "merlix: " + list +
                         ": 'abc' is not a RIN; skipped.\n"
                         "merlix: " +
                         list +
                         ": '1x' read as RIN 1.\n"
                         "merlix: " +
                         list +
                         ": '\\x01?' is not a RIN; skipped.\n"
                         "merlix: RIN 0 is not between 1 and 3; skipped.\n");  // the empty last line
  EXPECT_EQ(occurrences(run.out, "Worksheet for "), 2u);                       // 2, and 1 for "1x"
}

TEST(BatchRinFile, AListWrittenOutHoldsOnlyTheItemsThatAreRins) {
  Database db(kSmall);
  Scratch scratch;
  const std::string list = scratch.dir() + "in.rin";
  std::ofstream(list, std::ios::binary) << "1\r\nabc\r\n2\r\n";
  ProgramRun run = merlix({db.dir, "--rin-file", list, "--rin-list-out", scratch.dir() + "out.rin"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "merlix: " + list + ": 'abc' is not a RIN; skipped.\n");
  EXPECT_EQ(readFile(scratch.dir() + "out.rin"), "1\r\n2\r\n");
}

TEST(BatchRinFile, ADashReadsTheListFromStandardInput) {
  Database db(kSmall);
  // sh takes the binary as $0 and the arguments merlix() appends as "$@", so the program runs as
  // the last part of a pipe. The pipe replaces /dev/null as its input, and the status seen is the
  // program's. The list has a comma and no line end.
  const std::string piped = "sh -c 'printf \"2,1\" | exec \"$0\" \"$@\"' " + quoted(MERLIX_BINARY);
  ProgramRun run = merlix({db.dir, "--rin-file", "-", "--rin-list-out", "-"}, asCommand(piped));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "2\r\n1\r\n");
}

TEST(BatchRinListOut, ADashIsStandardOutput) {
  Database db(kSmall);
  Scratch scratch;
  // RIN 3 is deleted, yet it is written to the list and the status is 0: a list made from --rin
  // repeats the selection without asking whether each RIN has a worksheet.
  ProgramRun run = merlix({db.dir, "--rin", "3,1", "--rin-list-out", "-"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "3\r\n1\r\n");
}

TEST(BatchRinListOut, AFifoIsRefusedAndNothingIsMade) {
  Database db(kSmall);
  Scratch scratch;
  const std::string fifo = scratch.dir() + "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ProgramRun run = merlix({db.dir, "--rin", "1", "--rin-list-out", fifo});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(fifo + ": is a FIFO"), std::string::npos) << run.err;
  // The one entry is the FIFO itself, so no temporary file was left beside it. The FIFO is refused
  // by its kind, before a writer could block on it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.dir()), std::filesystem::directory_iterator()),
            1);
}

TEST(BatchArguments, ControlBytesOfAnArgumentReachNoTerminal) {
  Scratch scratch;
  // ESC ]0; starts a sequence that sets a terminal's window title, and BEL ends it. The directory
  // does not exist, so its name is repeated in the error message, where both bytes have to appear
  // as visible text.
  ProgramRun run = merlix({scratch.dir() + "db\x1b]0;X\a", "--rin", "1"});
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\a'), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("\\e]0;X\\x07"), std::string::npos) << run.err;
}

// A RIN beyond the 32-bit range is a RIN outside the database like any other: named as it was
// typed, skipped, and the others written.
TEST(BatchArguments, ARinBeyondThe32BitRangeIsSkippedAsTyped) {
  Database db(kSmall);
  Scratch scratch;
  const std::string one = merlix({db.dir, "--rin", "1"}).out;
  ASSERT_NE(one.find("Worksheet for "), std::string::npos);
  const std::string list = scratch.dir() + "list.rin";
  // 4294967297 is 2^32 + 1 and would become RIN 1 if cut to 32 bits, writing Ann twice; comparing
  // with a single worksheet catches that. 2147483647 is the largest signed 32-bit value, and the
  // twenty nines do not fit 64 bits either. The two --rin options in one case add up to one
  // selection.
  const struct {
    std::vector<std::string> selection;
    const char* typed;
  } cases[] = {
      {{"--rin", "1,4294967297"}, "4294967297"},
      {{"--rin", "1,2147483647"}, "2147483647"},
      {{"--rin", "-99999999999", "--rin", "1"}, "-99999999999"},
      {{"--rin-file", list}, "99999999999999999999"},
  };
  // The cases hold just the path of the list, so it is enough that the file is written before the
  // loop starts.
  std::ofstream(list, std::ios::binary) << "99999999999999999999\r\n1\r\n";
  for (const auto& c : cases) {
    std::vector<std::string> args{db.dir};
    args.insert(args.end(), c.selection.begin(), c.selection.end());
    ProgramRun run = merlix(args);
    EXPECT_EQ(run.status, 1) << c.typed;
    EXPECT_EQ(run.err, std::string("merlix: RIN ") + c.typed + " is not between 1 and 3; skipped.\n");
    EXPECT_EQ(run.out, one) << c.typed;
    // The same selection as a GEDCOM export must give the same message and status as the
    // worksheets did.
    args.insert(args.end(), {"--gedcom", scratch.dir() + "out.ged"});
    ProgramRun exported = merlix(args);
    EXPECT_EQ(exported.status, 1) << c.typed;
    EXPECT_EQ(exported.err, std::string("merlix: RIN ") + c.typed + " is not between 1 and 3; skipped.\n");
  }
  // An item that only begins with a number names that number as written, too.
  std::ofstream(list, std::ios::binary) << "1\r\n-99999999999x\r\n";
  EXPECT_EQ(merlix({db.dir, "--rin-file", list}).err,
            "merlix: " + list + ": '-99999999999x' read as RIN -99999999999.\n" +
                "merlix: RIN -99999999999 is not between 1 and 3; skipped.\n");
  // The selection written out as a list keeps the RIN as it was typed.
  EXPECT_EQ(merlix({db.dir, "--rin", "4294967297,1", "--rin-list-out", list}).status, 0);
  EXPECT_EQ(readFile(list), "4294967297\r\n1\r\n");
}

TEST(BatchRinFile, OnlyTheFirstTenSkippedItemsAreNamed) {
  Database db(kSmall);
  Scratch scratch;
  const std::string list = scratch.dir() + "many.rin";
  std::string text = "1\n";
  // Each round adds two items to skip, a RIN outside the database and a word: 25 rounds make 50,
  // and the deleted RIN 3 at the end makes 51. The first ten are five times RIN 9 and x0 to x4,
  // which leaves 41 for the closing line and gives eleven lines in all.
  for (int k = 0; k < 25; ++k) text += "9,x" + std::to_string(k) + ",";
  std::ofstream(list, std::ios::binary) << text << "3\n";
  ProgramRun run = merlix({db.dir, "--rin-file", list});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(occurrences(run.err, "\n"), 11u) << run.err;
  EXPECT_EQ(occurrences(run.err, "merlix: RIN 9 is not between 1 and 3; skipped.\n"), 5u);
  EXPECT_NE(run.err.find("merlix: " + list + ": 'x4' is not a RIN; skipped.\n"), std::string::npos);
  EXPECT_EQ(run.err.find("'x5'"), std::string::npos);
  EXPECT_EQ(run.err.substr(run.err.rfind("x4")), "x4' is not a RIN; skipped.\n... and 41 more items skipped\n");
  EXPECT_EQ(occurrences(run.out, "Worksheet for "), 1u);
}

TEST(BatchRinFile, AListPastItsLimitsWritesNothing) {
  Database db(kSmall);
  Scratch scratch;
  const std::string list = scratch.dir() + "long.rin";
  {
    // The block closes the stream, so the whole list is on disk before the program reads it.
    std::ofstream out(list, std::ios::binary);
    // The loop includes its upper bound and writes 1000001 items, one more than the limit. Each
    // item is a valid RIN, so nothing but their number can cause the refusal.
    for (int k = 0; k <= 1000000; ++k) out << "1\n";
  }
  ProgramRun run = merlix({db.dir, "--rin-file", list});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "merlix: " + list + ": more than 1000000 items, so not a RIN list; no worksheet written.\n");
  EXPECT_TRUE(run.out.empty());
}

// A database directory the user may not read is not called empty: the batch mode says why.
TEST(BatchLocation, ADirectoryWithoutPermissionSaysWhy) {
  merlix::testing::Unprivileged nobody;
  const std::string dir = nobody.dir() + "db/";
  pafbuild::buildDatabase(kSmall, dir);
  const struct {
    std::filesystem::perms perms;
    const char* message;
  } cases[] = {
      {std::filesystem::perms::none, "the directory cannot be read (permission denied)."},
      {std::filesystem::perms::owner_all, "the directory cannot be read (permission denied)."},  // not nobody's
      {std::filesystem::perms::all, nullptr},
  };
  for (const auto& c : cases) {
    std::filesystem::permissions(dir, c.perms);
    // The run goes through a command for a user without privileges, because permission bits do not
    // hold back root, who could read the directory in each of the cases.
    ProgramRun run = merlix({dir, "--rin", "1"}, asCommand(nobody.command()));
    // A case without a message is the counterpart: with the directory open to everybody the same
    // command succeeds, so the failures before it come from the permissions.
    if (!c.message) {
      EXPECT_EQ(run.status, 0) << run.err;
      continue;
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "merlix: " + dir + ": " + c.message + "\n");
    EXPECT_TRUE(run.out.empty());
  }
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
}

// The directory as typed, and the Linux path looked in: the names on disk where they match in
// another case, the typed letters where nothing matched.
TEST(BatchLocation, TheMessagesNameTheDirectoryAsTyped) {
  Scratch scratch;
  std::filesystem::create_directory(scratch.dir() + "Family");
  ProgramRun missing = merlix({scratch.dir() + "Nowhere", "--rin", "1"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "merlix: " + scratch.dir() +
                             "Nowhere: The directory you have selected does not exist. (looked in " + scratch.dir() +
                             "Nowhere, letters in either case)\n");
  ProgramRun empty = merlix({scratch.dir() + "FAMILY/", "--rin", "1"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "merlix: " + scratch.dir() +
                           "FAMILY/: The directory you have selected does not contain a PAF database. (looked in " +
                           scratch.dir() + "Family, letters in either case)\n");
}

TEST(BatchLocation, ADriveThatStandsForNothingSaysHowToGiveItOne) {
  // No drive letter is assigned here, so there is no Linux path to report. The message gives the
  // option that would assign one in place of the directory looked in.
  ProgramRun run = merlix({"b:\\paf", "--rin", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "merlix: b:\\paf: The directory you have selected does not exist. (B: stands for no Linux directory; "
            "give it one with --drive B=DIR)\n");
}

// A path to one of the database's files asks for the directory instead.
TEST(BatchLocation, APathToADatabaseFileAsksForItsDirectory) {
  Database db(kSmall);
  // Small letters and a slash at the end do not hide the file name; the message repeats each path
  // just as it was given.
  for (const std::string file : {"NAME2.DAT", "indiv2.dat", "NOTES2.DAT/"}) {
    ProgramRun run = merlix({db.dir + file, "--rin", "1"});
    EXPECT_EQ(run.status, 1) << file;
    EXPECT_EQ(run.err, "merlix: " + db.dir + file + ": give the directory that holds NAME2.DAT.\n") << file;
  }
}

// A copy without NOTES2.DAT loses every note: the runs that would carry notes say so once, and
// the exit status stays as the run makes it.
TEST(BatchNotes, AMissingNotesFileIsSaid) {
  Database db(std::string(kSmall) + "omit NOTES2.DAT\n");
  Scratch scratch;
  const std::string line = "merlix: NOTES2.DAT is missing in " + db.dir + ": the notes are left out.\n";
  const struct {
    std::vector<std::string> args;
    int status;
    bool said;
  } cases[] = {
      {{"--rin", "1,2", "--notes"}, 0, true},
      {{"--rin", "1,3", "--notes"}, 1, true},  // RIN 3 is deleted
      {{"--gedcom", scratch.dir() + "all.ged"}, 0, true},
      {{"--rin", "1", "--gedcom", "-"}, 0, true},
      {{"--rin", "1", "--no-notes"}, 0, false},
      {{"--rin", "1", "--rin-list-out", scratch.dir() + "list.rin"}, 0, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{db.dir};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramRun run = merlix(args);
    EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.args[1] << ": " << run.err;
    // Counted instead of compared whole, because a run may have other messages, such as the one
    // about RIN 3. Two worksheets with notes still give the line once, and a run that carries no
    // notes does not give it.
    EXPECT_EQ(occurrences(run.err, line), c.said ? 1u : 0u) << c.args[0] << " " << c.args[1] << ": " << run.err;
  }
  // The counterpart: with NOTES2.DAT present a person without notes causes no message, so what
  // counts is the missing file and not the missing notes.
  Database whole(kSmall);
  EXPECT_EQ(merlix({whole.dir, "--rin", "1", "--notes"}).err, "");
}

// Ann's father Ben is Dan's son (Dan's wife unknown); Gone, Ben's deleted brother, has no
// worksheet and so no line.
const char* kIndexFamily = R"(
person 1
  name Ann /Bell/
person 2
  name Ben /Bell/
  sex M
person 3
  name Gone /Away/
  sex D
person 4
  name Cora /Lane/
person 5
  name Dan /Bell/
  sex M
person 6
  name Eve /Bell/
family 1
  husband 2
  wife 4
  children 1 6
family 2
  husband 5
  children 2 3
)";

// The index of each kind of selection, in the order of the worksheets, replacing what the file
// held before.
TEST(BatchIndex, OneLineForEachWorksheetOfTheSelection) {
  Database db(kIndexFamily);
  Scratch scratch;
  // Descendant numbers follow the sibling order of the built database, in which the child
  // described last comes first. Family 2 gives Gone 1.1 and Ben 1.2; the deleted brother gets no
  // line but keeps his number. In the same way Eve is 1.2.1 and Ann 1.2.2. A --rin selection has
  // no numbers to show, leaves out 3 and 9, and lists RIN 1 twice.
  const struct {
    std::vector<std::string> selection;
    const char* index;
  } cases[] = {
      {{"--ancestors", "1"},
       "Ahnentafel 1, generation 1, RIN 1: Ann BELL\nAhnentafel 2, generation 2, RIN 2: Ben BELL\n"
       "Ahnentafel 3, generation 2, RIN 4: Cora LANE\nAhnentafel 4, generation 3, RIN 5: Dan BELL\n"},
      {{"--ancestors", "1:2"},
       "Ahnentafel 1, generation 1, RIN 1: Ann BELL\nAhnentafel 2, generation 2, RIN 2: Ben BELL\n"
       "Ahnentafel 3, generation 2, RIN 4: Cora LANE\n"},
      {{"--end-of-line", "1"},
       "Ahnentafel 2, generation 2, RIN 2: Ben BELL\nAhnentafel 3, generation 2, RIN 4: Cora LANE\n"
       "Ahnentafel 4, generation 3, RIN 5: Dan BELL\n"},
      {{"--descendants", "5"},
       "1, generation 1, RIN 5: Dan BELL\n1.2, generation 2, RIN 2: Ben BELL\n"
       "1.2.1, generation 3, RIN 6: Eve BELL\n1.2.2, generation 3, RIN 1: Ann BELL\n"},
      {{"--rin", "3,1,9,2,1"}, "RIN 1: Ann BELL\nRIN 2: Ben BELL\nRIN 1: Ann BELL\n"},
      {{"--ancestors", "3"}, ""},  // a deleted start selects nothing
  };
  const std::string index = scratch.dir() + "index.txt";
  for (const auto& c : cases) {
    // The filler is longer than any index expected here, so remains of the old file would show.
    // The selection with no members has to empty the file, not leave it alone.
    std::ofstream(index) << std::string(5000, 'x');
    std::vector<std::string> args{db.dir};
    args.insert(args.end(), c.selection.begin(), c.selection.end());
    args.insert(args.end(), {"--index", index, "--output", scratch.dir() + "out.txt"});
    ProgramRun run = merlix(args);
    EXPECT_EQ(readFile(index), c.index) << c.selection[0] << " " << c.selection[1] << ": " << run.err;
    // The worksheets are those the index lists.
    EXPECT_EQ(occurrences(readFile(scratch.dir() + "out.txt"), "Worksheet for "), occurrences(c.index, "RIN "));
    // --output appends, so without this the next case would count the worksheets of this one as
    // well.
    std::filesystem::remove(scratch.dir() + "out.txt");
  }
}

TEST(BatchIndex, GoesWithARinListAndOnStandardOutputWhereNothingElseIs) {
  Database db(kIndexFamily);
  Scratch scratch;
  ProgramRun list =
      merlix({db.dir, "--rin-file", "-", "--rin", "2", "--rin-list-out", scratch.dir() + "list.rin", "--index", "-"});
  EXPECT_EQ(list.status, 2);  // two selections
  ProgramRun run = merlix({db.dir, "--end-of-line", "1", "--rin-list-out", scratch.dir() + "list.rin", "--index", "-"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Ahnentafel 2, generation 2, RIN 2: Ben BELL\nAhnentafel 3, generation 2, RIN 4: Cora LANE\n"
            "Ahnentafel 4, generation 3, RIN 5: Dan BELL\n");
  EXPECT_EQ(readFile(scratch.dir() + "list.rin"), "2\r\n4\r\n5\r\n");
  // Both streams carry the same lines: the index is asked for on standard output, while
  // --end-of-line writes its own copy to standard error.
  EXPECT_EQ(run.err, run.out);  // --end-of-line keeps its lines on standard error
  // Worksheets on standard output leave it no room.
  EXPECT_EQ(merlix({db.dir, "--rin", "1", "--index", "-"}).status, 2);
  EXPECT_EQ(merlix({db.dir, "--index", scratch.dir() + "i.txt"}).status, 2);  // no selection
  // Never a database file.
  ProgramRun guarded = merlix({db.dir, "--rin", "1", "--index", db.dir + "NAME2.DAT", "--output", scratch.dir() + "o"});
  EXPECT_EQ(guarded.status, 1);
  EXPECT_TRUE(std::filesystem::exists(db.dir + "NAME2.DAT"));
  EXPECT_GT(std::filesystem::file_size(db.dir + "NAME2.DAT"), 21u);
}

// The command line raises the directory to capitals as DOS did, but a directory there as it was
// typed is the one taken; only one that is not is matched in either case.
TEST(BatchLocation, TheDirectoryAsTypedWinsOverOtherSpellings) {
  Scratch scratch;
  pafbuild::buildDatabase("person 1\n  name Ann /Mixed/\n", scratch.dir() + "Paf/");
  pafbuild::buildDatabase("person 1\n  name Ann /Capitals/\n", scratch.dir() + "PAF/");
  // "paf" exists in neither spelling and matches both directories. PAF is taken because capital A,
  // byte 65, sorts before small a, byte 97.
  const struct {
    const char* typed;
    const char* surname;
  } cases[] = {{"Paf", "MIXED"}, {"PAF", "CAPITALS"}, {"paf", "CAPITALS"}};  // else the first in byte order
  for (const auto& c : cases) {
    ProgramRun run = merlix({scratch.dir() + c.typed, "--rin", "1"});
    EXPECT_EQ(run.status, 0) << c.typed << run.err;
    EXPECT_NE(run.out.find(c.surname), std::string::npos) << c.typed;
  }
}

// The worksheets of rins one by one, as standard output receives them.
std::vector<std::string> worksheetsOf(const Database& db, const std::vector<int>& rins) {
  std::vector<std::string> sheets;
  sheets.reserve(rins.size());
  for (int rin : rins) sheets.push_back(merlix({db.dir, "--rin", std::to_string(rin)}).out);
  return sheets;
}

// A disk that fills up half way through a worksheet: error 61, and the file holds what it held
// and the whole worksheets written before, never half of one.
TEST(BatchFullDisk, TheOutputFileKeepsOnlyWholeWorksheets) {
  Database db(kSmall);
  Scratch scratch;
  const std::string file = scratch.dir() + "sheets.txt";
  const std::string earlier = "earlier worksheets\r\n";
  // Each worksheet comes from a run of its own without any limit, so the sizes used below are
  // exact for this program and database.
  const std::vector<std::string> sheets = worksheetsOf(db, {1, 2, 1, 2, 1, 2});
  // The limit holds for standard error's file too, which needs room for the message.
  for (std::size_t limit :
       {earlier.size() + sheets[0].size() / 2, earlier.size() + sheets[0].size() + sheets[1].size() + 100}) {
    // Written anew for each limit, because the run before has left worksheets in the file.
    std::ofstream(file, std::ios::binary) << earlier;
    ProgramRun run = merlix({db.dir, "--rin", "1,2,1,2,1,2", "--output", file}, asCommand(withFileSizeLimit(limit)));
    EXPECT_EQ(run.status, 1) << limit;
    EXPECT_EQ(run.err, "merlix: error 61: disk full (" + file + ": cannot write)\n") << limit;
    std::string whole = earlier;
    // Builds the expected file by the rule itself: add worksheets while the next one still fits
    // under the limit. The first limit ends half way into the first worksheet, so only the earlier
    // text remains; the second has room for two worksheets and 100 bytes of a third, which must be
    // cut off again.
    for (const std::string& sheet : sheets) {
      if (whole.size() + sheet.size() > limit) break;
      whole += sheet;
    }
    EXPECT_EQ(readFile(file), whole) << limit;
  }
}

TEST(BatchFullDisk, StandardOutputOnAFullDeviceIsErrorSixtyOne) {
  Database db(kSmall);
  Scratch scratch;
  // A write to a full device fails with "no space left", whatever its size. Creating a device node
  // usually needs privileges, so the test is skipped where none can be made.
  const std::optional<std::string> full =
      merlix::testing::makeDeviceNode(scratch.path(), merlix::testing::DeviceNode::full, "full");
  if (!full) GTEST_SKIP() << "no device node can be made in " << scratch.dir();
  // Standard output named by a dash and standard output by default have to fail in the same way,
  // with the stream and not a file named in the message.
  for (const std::vector<std::string>& args : {std::vector<std::string>{db.dir, "--rin", "1", "--output", "-"},
                                               std::vector<std::string>{db.dir, "--rin", "1"}}) {
    ProgramRun run = merlix(args, sendingStandardOutputTo(quoted(*full)));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "merlix: error 61: disk full (standard output: cannot write)\n");
  }
}

TEST(BatchFullDisk, HelpAndVersionReportAFailedWrite) {
  Scratch scratch;
  const std::optional<std::string> full =
      merlix::testing::makeDeviceNode(scratch.path(), merlix::testing::DeviceNode::full, "full");
  if (!full) GTEST_SKIP() << "no device node can be made in " << scratch.dir();
  for (const char* option : {"--help", "--version"}) {
    ProgramRun run = merlix({option}, sendingStandardOutputTo(quoted(*full)));
    EXPECT_EQ(run.status, 1) << option;
    EXPECT_EQ(run.err, "merlix: error 61: disk full (standard output: cannot write)\n") << option;
    // The same option with an ordinary standard output succeeds, so the status 1 above comes from
    // the failed write.
    EXPECT_EQ(merlix({option}).status, 0) << option;
  }
}

// Standard output that is a file the shell appends to (>>) is cut back like any output file.
TEST(BatchFullDisk, StandardOutputAppendedToAFileIsCutBackToo) {
  Database db(kSmall);
  Scratch scratch;
  const std::string file = scratch.dir() + "sheets.txt";
  const std::string earlier = "earlier\r\n";
  std::ofstream(file, std::ios::binary) << earlier;
  const std::vector<std::string> sheets = worksheetsOf(db, {1, 2});
  const std::size_t limit = earlier.size() + sheets[0].size() + 10;
  // The ">" in front of the file joins the one merlix() writes, so the shell sees ">>" and
  // appends. The limit leaves ten bytes for the second worksheet, which therefore has to disappear
  // completely.
  ProgramRun run = merlix({db.dir, "--rin", "1,2"}, asCommand(withFileSizeLimit(limit), ">" + file));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(readFile(file), earlier + sheets[0]);
}

// --- Bounded resources: hostile files end in a message or a bounded worksheet, in bounded
// memory and time (the runs have the helper's time limit, and an address-space limit far below
// what reading the files whole would take; a sanitizer's build reserves too much address space
// for that limit, so there only the time counts).

#if defined(__SANITIZE_ADDRESS__)
const std::string kBounded = quoted(MERLIX_BINARY);
#else
// The option takes bytes: 128 << 20 is 134217728, or 128 MB. It limits address space, so mapped
// files count against it as well as allocated memory.
const std::string kBounded = "prlimit --as=" + std::to_string(128 << 20) + " " + quoted(MERLIX_BINARY);
#endif

// A file of bytes bytes made of the pattern, written in large pieces.
void writeJunk(const std::string& path, std::size_t bytes, const std::string& pattern) {
  // The pattern must not be empty, or the loop that fills the piece would not end. The piece is
  // then cut to exactly 1 MB and written whole each time, so a size that is no multiple of 1 MB is
  // rounded up.
  std::string piece;
  while (piece.size() < (std::size_t{1} << 20)) piece += pattern;
  piece.resize(std::size_t{1} << 20);
  std::ofstream out(path, std::ios::binary);
  for (std::size_t written = 0; written < bytes; written += piece.size()) out << piece;
}

// Random bytes, without the end-of-text mark 26 and, unless lineEnds, without CR and LF.
std::string randomBytes(std::size_t count, std::uint32_t seed, bool lineEnds) {
  // The standard fixes the sequence of mt19937 for a given seed, so each run of the test gets the
  // same bytes and a failure can be repeated.
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) {
    byte = static_cast<char>(random());
    if (byte == 26 || (!lineEnds && (byte == '\r' || byte == '\n'))) byte = 'x';
  }
  return bytes;
}

TEST(BatchBoundedResources, ARinListOfAHundredMegabytesOfJunk) {
  Database db(kSmall);
  Scratch scratch;
  const std::string list = scratch.dir() + "junk.rin";
  // "0," takes two bytes an item and passes a million items after about 2 MB, long before the
  // limit on length. "x" has no separator, so it is one endless item that only the length can
  // stop.
  const struct {
    std::string pattern;
    const char* message;
  } cases[] = {
      {"0,", ": more than 1000000 items, so not a RIN list; no worksheet written.\n"},
      {"x", ": longer than 64 MB, so not a RIN list; no worksheet written.\n"},
      {randomBytes(4096, 7, true), nullptr},  // whichever limit it passes first
  };
  for (const auto& c : cases) {
    writeJunk(list, std::size_t{100} << 20, c.pattern);
    ProgramRun run = merlix({db.dir, "--rin-file", list}, asCommand(kBounded));
    EXPECT_EQ(run.status, 1);
    if (c.message) {
      EXPECT_EQ(run.err, "merlix: " + list + c.message);
    } else {
      // Either limit may be reported here, so just the start and the end of the message are fixed,
      // together with its being a single line.
      EXPECT_EQ(run.err.find("merlix: " + list + ": "), 0u) << run.err;
      EXPECT_NE(run.err.find(", so not a RIN list; no worksheet written.\n"), std::string::npos) << run.err;
      EXPECT_EQ(occurrences(run.err, "\n"), 1u) << run.err;
    }
    EXPECT_TRUE(run.out.empty());
    std::filesystem::remove(list);
  }
}

TEST(BatchBoundedResources, AConfigurationFileOfBinaryGarbageWithMegabyteLines) {
  Database db(kSmall);
  const std::string worksheet = merlix({db.dir, "--rin", "1"}).out;
  std::string lines;
  // Fourteen lines are more than the twelve a settings file needs, so the file is not turned away
  // for being short and its content is really read. The line number is the seed, which makes each
  // line different.
  for (int line = 0; line < 14; ++line) lines += randomBytes(std::size_t{1} << 20, line, false) + "\r\n";
  db.writeFile("MERLIX.CFG", lines);
  ProgramRun run = merlix({db.dir, "--rin", "1"}, asCommand(kBounded));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, worksheet);  // no line holds a setting
  EXPECT_EQ(db.readFile("MERLIX.CFG"), lines);

  // One line of a hundred megabytes: no settings file, and cut short like one.
  writeJunk(db.dir + "MERLIX.CFG", std::size_t{100} << 20, randomBytes(4096, 99, false));
  ProgramRun endless = merlix({db.dir, "--rin", "1"}, asCommand(kBounded));
  EXPECT_EQ(endless.status, 0) << endless.err;
  EXPECT_EQ(endless.out, worksheet);
  EXPECT_TRUE(db.has("MERLIX.CFG"));  // a batch run changes nothing in the database directory
}

TEST(BatchConfiguration, AShortFileIsLeftAsItIsAndTheStartValuesAreUsed) {
  Database db(kSmall);
  const std::string worksheet = merlix({db.dir, "--rin", "1"}).out;
  // Two lines are too few for a settings file. The run still ends with status 0 and the worksheet
  // of a database without settings, and the message on standard error is the one sign of it.
  db.writeFile("MERLIX.CFG", "C\r\n3\r\n");
  ProgramRun run = merlix({db.dir, "--rin", "1"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, worksheet);
  EXPECT_EQ(db.readFile("MERLIX.CFG"), "C\r\n3\r\n");
  EXPECT_NE(run.err.find("MERLIX.CFG: fewer than 12 lines, left as it is; the start values are used."),
            std::string::npos)
      << run.err;
}

TEST(BatchBoundedResources, ASparseIndividualFileOfTwoGigabytes) {
  Database db(kSmall);
  const std::string header = db.readFile("INDIV2.DAT").substr(0, 92);
  std::string big = header;
  // Overwrites the ten characters after the first header byte with 20000000, padded with spaces to
  // the same width. The database then claims that many individuals, so RINs up to it count as
  // valid.
  big.replace(1, 10, "  20000000");
  db.writeFile("INDIV2.DAT", big + db.readFile("INDIV2.DAT").substr(92));
  // Growing a file this way writes no data: the new part reads as zero bytes and usually takes no
  // disk space. The records of the high RINs are therefore blank, while RIN 2 keeps its real one.
  std::filesystem::resize_file(db.dir + "INDIV2.DAT", std::uintmax_t{2} << 30);
  // The file is sixteen times the address space allowed, so the run can succeed only if records
  // are read one by one and not the whole file at once.
  ProgramRun run = merlix({db.dir, "--rin", "2,19999999,20000000", "--notes"}, asCommand(kBounded));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(occurrences(run.out, "Worksheet for "), 3u);
  // A blank record has no links to follow, so the walk ends with the starting individual and
  // writes one worksheet.
  ProgramRun walk = merlix({db.dir, "--descendants", "19999999"}, asCommand(kBounded));
  EXPECT_EQ(walk.status, 0) << walk.err;
  EXPECT_EQ(occurrences(walk.out, "Worksheet for "), 1u);
}

TEST(BatchBoundedResources, ANameTreeThatLoops) {
  // Records 1 and 2 point at each other on both sides, and record 3 points at itself, so a search
  // through the tree can go round in two different ways.
  Database db(std::string(kSmall) + "namerecord 1 2 2 Loop\nnamerecord 2 1 1 Ann\nnamerecord 3 3 3 Bell\n");
  ProgramRun run = merlix({db.dir, "--rin", "1,2", "--notes"}, asCommand(kBounded));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(occurrences(run.out, "Worksheet for "), 2u);
  // Two worksheets of this small database stay well below 4096 bytes; a name gathered over and
  // over from the loop would go past that even if the run ended in time.
  EXPECT_LT(run.out.size(), 4096u);
}

}  // namespace
