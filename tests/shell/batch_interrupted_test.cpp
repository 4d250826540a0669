// A batch run interrupted or hindered part way, run as the program itself: the output keeps
// whole worksheets only, the streams are checked against the database, and a worksheet that
// fails on the database is skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/host_text.h"
#include "support/temp_database.h"
#include "support/temp_dir.h"

namespace {

using merlix::testing::readFile;
using merlix::testing::TempDatabase;
using merlix::testing::TempDir;

const char* kOne = R"(
person 1
  name Ann /Bell/
  note "A note long enough to take a few lines of the worksheet, written again and again."
person 2
  name Ben /Bell/
  sex M
family 1
  husband 2
  wife 1
)";

struct ProgramRun {
  int status = -1;  // the exit status, or 128 + the signal that ended the program
  std::string err;
};

int statusOf(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

ProgramRun shell(const std::string& command, const TempDir& scratch) {
  const int raw = std::system((command + " 2>" + scratch.dir() + "err").c_str());
  const int status = statusOf(raw);
  // The shell itself reports a program ended by a signal as 128 + n.
  return {status, readFile(scratch.dir() + "err")};
}

std::string program() { return merlix::testing::quoted(MERLIX_BINARY); }

// One worksheet of RIN 1, as the batch mode writes it.
std::string worksheetOfOne(const TempDatabase& db) {
  TempDir scratch;
  const std::string out = scratch.dir() + "one.txt";
  shell(program() + " " + merlix::testing::quoted(db.dir) + " --rin 1 --output " + merlix::testing::quoted(out) +
            " </dev/null",
        scratch);
  return readFile(out);
}

// A list naming RIN 1 many times: a run long enough to be stopped in the middle.
std::string longList(const TempDir& scratch, int items) {
  const std::string path = scratch.dir() + "many.rin";
  std::ofstream list(path, std::ios::binary);
  for (int i = 0; i < items; ++i) list << "1\r\n";
  return path;
}

off_t sizeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

// In a child about to run the program: no signal blocked and the ending signals at their
// default, as a shell starts a program, whatever an earlier test of this process left behind.
void startsAsFromAShell() {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int ending : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(ending, SIG_DFL);
}

// Runs args, stops the program once path holds at least `reached` bytes, sends sig and lets
// it go on: the signal arrives wherever the program stood, mostly inside a worksheet. The
// program starts with sig ignored when `ignored` (as a job in the background or under nohup).
int interruptedRun(const std::vector<std::string>& args, const std::string& path, off_t reached, int sig,
                   bool ignored = false) {
  const pid_t child = ::fork();
  if (child == 0) {
    startsAsFromAShell();
    if (ignored) ::signal(sig, SIG_IGN);
    std::vector<char*> argv;
    static std::string binary = MERLIX_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  int raw = 0;
  while (sizeOf(path) < reached) {
    if (::waitpid(child, &raw, WNOHANG) == child) return -2;  // ended before it was stopped
    ::usleep(200);
  }
  ::kill(child, SIGSTOP);
  ::kill(child, sig);
  ::kill(child, SIGCONT);
  ::waitpid(child, &raw, 0);
  return statusOf(raw);
}

// The file holds `earlier` and whole copies of sheet, and nothing else.
void expectWholeSheets(const std::string& text, const std::string& earlier, const std::string& sheet,
                       const std::string& where) {
  ASSERT_GE(text.size(), earlier.size()) << where;
  EXPECT_EQ(text.substr(0, earlier.size()), earlier) << where;
  const std::string rest = text.substr(earlier.size());
  ASSERT_FALSE(sheet.empty());
  EXPECT_EQ(rest.size() % sheet.size(), 0u) << where << ": " << rest.size() << " bytes";
  for (std::size_t at = 0; at + sheet.size() <= rest.size(); at += sheet.size())
    if (rest.compare(at, sheet.size(), sheet) != 0) {
      ADD_FAILURE() << where << ": no whole worksheet at " << at;
      break;
    }
}

TEST(BatchInterrupted, AnEndingSignalLeavesWholeWorksheetsOnly) {
  TempDatabase db(kOne);
  const std::string sheet = worksheetOfOne(db);
  TempDir scratch;
  const std::string list = longList(scratch, 40000);
  const std::string earlier = "earlier\r\n";
  for (const char* target : {"--output", "--printer"}) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
      for (off_t reached : {off_t{1}, static_cast<off_t>(sheet.size() * 3 + 7), off_t{1} << 20}) {
        const std::string file = scratch.dir() + "sheets.txt";
        std::ofstream(file, std::ios::binary) << earlier;
        std::vector<std::string> args{db.dir, "--rin-file", list};
        if (std::string(target) == "--printer") {
          args.insert(args.end(), {"--print", "--printer", file});
        } else {
          args.insert(args.end(), {"--output", file});
        }
        const std::string where =
            std::string(target) + " signal " + std::to_string(sig) + " after " + std::to_string(reached);
        const int status = interruptedRun(args, file, static_cast<off_t>(earlier.size()) + reached, sig);
        ASSERT_NE(status, -2) << where << ": the run ended before the signal; make the list longer";
        EXPECT_EQ(status, 128 + sig) << where;
        const std::string text = readFile(file);
        if (std::string(target) == "--output") {
          expectWholeSheets(text, earlier, sheet, where);
        } else {
          // The printer gets the stream with its control codes: each job ends with a form feed.
          EXPECT_EQ(text.substr(0, earlier.size()), earlier) << where;
          EXPECT_TRUE(text.size() == earlier.size() || text.back() == '\f' || text.ends_with("\f\r\n") ||
                      text.ends_with("\r\n\f"))
              << where << ": ends with "
              << merlix::testing::quoted(text.substr(text.size() - std::min<std::size_t>(text.size(), 8)));
        }
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.dir())) ++entries;
        EXPECT_EQ(entries, 2u) << where << ": a temporary file was left";  // the list and the file
      }
    }
  }
}

// A signal ignored when the program started stays ignored: the run is not cut back, goes on
// and ends well, its output whole and complete.
TEST(BatchInterrupted, ASignalIgnoredFromTheStartLeavesTheRunWhole) {
  TempDatabase db(kOne);
  const std::string sheet = worksheetOfOne(db);
  TempDir scratch;
  constexpr int kItems = 40000;
  const std::string list = longList(scratch, kItems);
  std::string whole;
  for (int i = 0; i < kItems; ++i) whole += sheet;
  for (int sig : {SIGINT, SIGHUP, SIGQUIT}) {
    for (off_t reached : {off_t{1}, static_cast<off_t>(sheet.size() * 3 + 7)}) {
      const std::string where = "signal " + std::to_string(sig) + " after " + std::to_string(reached);
      const std::string file = scratch.dir() + "sheets.txt";
      std::filesystem::remove(file);
      const int status = interruptedRun({db.dir, "--rin-file", list, "--output", file}, file, reached, sig, true);
      ASSERT_NE(status, -2) << where << ": the run ended before the signal; make the list longer";
      EXPECT_EQ(status, 0) << where;
      const std::string text = readFile(file);
      EXPECT_EQ(text.size(), whole.size()) << where;
      EXPECT_TRUE(text == whole) << where << ": not every worksheet, each whole";
    }
  }
  std::filesystem::remove(scratch.dir() + "sheets.txt");
}

// nohup, as a user starts a long run: SIGHUP is ignored, so the run outlives its terminal.
TEST(BatchInterrupted, UnderNohupAHangupLeavesTheRunWhole) {
  TempDatabase db(kOne);
  const std::string sheet = worksheetOfOne(db);
  TempDir scratch;
  constexpr int kItems = 40000;
  const std::string list = longList(scratch, kItems);
  const std::string file = scratch.dir() + "sheets.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    startsAsFromAShell();
    // Standard output is a file of the test's, so nohup makes no nohup.out of its own.
    const int out = ::open((scratch.dir() + "nohup.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, STDOUT_FILENO);
    ::execlp("nohup", "nohup", MERLIX_BINARY, db.dir.c_str(), "--rin-file", list.c_str(), "--output", file.c_str(),
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int raw = 0;
  bool signalled = false;
  while (::waitpid(child, &raw, WNOHANG) == 0) {
    if (!signalled && sizeOf(file) > 0) {
      ::kill(child, SIGHUP);
      signalled = true;
    }
    ::usleep(200);
  }
  ASSERT_TRUE(signalled) << "the run ended before the hangup; make the list longer";
  EXPECT_EQ(statusOf(raw), 0);
  const std::string text = readFile(file);
  EXPECT_EQ(text.size(), sheet.size() * kItems);
  std::string whole;
  for (int i = 0; i < kItems; ++i) whole += sheet;
  EXPECT_TRUE(text == whole) << "not every worksheet, each whole";
}

// Standard output or standard error that is a database file: nothing is written, exit 70.
TEST(BatchStreams, AStreamThatIsADatabaseFileStopsTheRunBeforeAnyByte) {
  TempDatabase db(kOne);
  TempDir scratch;
  const std::string notes = db.readFile("NOTES2.DAT");
  const std::string names = db.readFile("NAME2.DAT");
  const std::string run = program() + " " + merlix::testing::quoted(db.dir) + " --end-of-line 1 </dev/null";
  const int toError = statusOf(std::system((run + " >" + merlix::testing::quoted(scratch.dir() + "out") + " 2>>" +
                                            merlix::testing::quoted(db.dir + "NOTES2.DAT"))
                                               .c_str()));
  EXPECT_EQ(toError, 70);
  EXPECT_EQ(db.readFile("NOTES2.DAT"), notes);
  ProgramRun toOutput = shell(run + " >>" + merlix::testing::quoted(db.dir + "NAME2.DAT"), scratch);
  EXPECT_EQ(toOutput.status, 70);
  EXPECT_EQ(toOutput.err,
            "merlix: error 70: permission denied (standard output: is a database file; nothing written)\n");
  EXPECT_EQ(db.readFile("NAME2.DAT"), names);
}

// A standard stream closed when the program starts is no database file opened in its place:
// standard input reads no RIN list out of INDIV2.DAT, and a worksheet to standard output fails
// as a write does.
TEST(BatchStreams, AClosedStreamIsNeverADatabaseFile) {
  TempDatabase db(kOne);
  TempDir scratch;
  const std::string base = program() + " " + merlix::testing::quoted(db.dir);
  const std::string file = scratch.dir() + "out.txt";
  ProgramRun listed = shell(base + " --rin-file - --output " + merlix::testing::quoted(file) + " <&-", scratch);
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.err, "");
  EXPECT_EQ(readFile(file), "");
  ProgramRun written = shell(base + " --rin 1 </dev/null >&-", scratch);
  EXPECT_EQ(written.status, 1);
  EXPECT_EQ(written.err, "merlix: error 57: device input/output error (standard output: cannot write)\n");
  std::filesystem::remove(scratch.dir() + "err");
  std::filesystem::remove(file);
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

// The index asked for with --end-of-line that cannot be written is a failure of the run.
TEST(BatchStreams, AnIndexThatIsLostExitsOne) {
  TempDatabase db(kOne);
  TempDir scratch;
  const std::string run = program() + " " + merlix::testing::quoted(db.dir) + " --end-of-line 1 </dev/null >" +
                          merlix::testing::quoted(scratch.dir() + "out");
  EXPECT_EQ(statusOf(std::system((run + " 2>&-").c_str())), 1);
  EXPECT_EQ(statusOf(std::system((run + " 2>" + merlix::testing::quoted(scratch.dir() + "err")).c_str())), 0);
}

// A printer that is a file on a full disk keeps whole worksheets, and the message says which
// file and why.
TEST(BatchPrinterFile, AFileTooLargeKeepsWholeWorksheets) {
  TempDatabase db(kOne);
  TempDir scratch;
  const std::string file = scratch.dir() + "p.prn";
  shell(program() + " " + merlix::testing::quoted(db.dir) + " --rin 1 --print --printer " +
            merlix::testing::quoted(file) + " </dev/null",
        scratch);
  const std::string sheet = readFile(file);
  ASSERT_FALSE(sheet.empty());
  std::filesystem::remove(file);
  // The limit holds for standard error's file too, which needs room for the message.
  const std::size_t limit = sheet.size() * 2 + sheet.size() / 2;
  ProgramRun run =
      shell("prlimit --fsize=" + std::to_string(limit) + " " + program() + " " + merlix::testing::quoted(db.dir) +
                " --rin 1,1,1,1 --print --printer " + merlix::testing::quoted(file) + " </dev/null",
            scratch);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "merlix: error 27: the printer is out of paper (" + file + ": file too large)\n");
  EXPECT_EQ(readFile(file), sheet + sheet);
}

// A replaced file that cannot be written whole: the message names it, and nothing is left
// beside it.
TEST(BatchReplacedFile, AWriteThatFailsNamesTheFile) {
  TempDatabase db(kOne);
  struct Case {
    const char* name;
    std::string file;
    std::string args;
  } cases[] = {{"RIN list", "list.rin", "--rin 1-400 --rin-list-out "},
               {"PDF", "w.pdf", "--rin 1 --print --printer pdf:"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir scratch;
    const std::string file = scratch.dir() + c.file;
    ProgramRun run = shell("prlimit --fsize=1000 " + program() + " " + merlix::testing::quoted(db.dir) + " " + c.args +
                               merlix::testing::quoted(file) + " </dev/null",
                           scratch);
    EXPECT_EQ(run.status, 1);
    // The first line: under the leak checker the font library's own leaks may follow it. A PDF's
    // pages are spooled before the file is made, so what fails there first is the spool.
    const std::string line = run.err.substr(0, run.err.find('\n') + 1);
    if (c.file == "list.rin") {
      EXPECT_EQ(line, "merlix: error 61: disk full (" + file + ": cannot write)\n");
    } else {
      EXPECT_TRUE(line.starts_with("merlix: error 61: disk full (")) << line;
      EXPECT_TRUE(line.ends_with(": cannot write)\n")) << line;
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    std::filesystem::remove(scratch.dir() + "err");
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
  }
}

const char* kBrokenName = R"(
person 1
  name Ann /Bell/
person 2
  name Ben /Bell/
  sex M
  set surname -9
)";

// A worksheet that fails on the database is taken out of the output again and named, and the
// run goes on with the next RIN.
TEST(BatchSkipsDamage, AWorksheetFailingOnTheDatabaseIsSkipped) {
  TempDatabase db(kBrokenName);
  TempDir scratch;
  const std::string good = worksheetOfOne(db);
  ASSERT_FALSE(good.empty());
  const std::string file = scratch.dir() + "out.txt";
  ProgramRun run = shell(program() + " " + merlix::testing::quoted(db.dir) + " --rin 1,2,1 --output " +
                             merlix::testing::quoted(file) + " </dev/null",
                         scratch);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.starts_with("merlix: RIN 2: error 63 (bad record number: ")) << run.err;
  EXPECT_TRUE(run.err.ends_with("); skipped.\n")) << run.err;
  EXPECT_EQ(readFile(file), good + good);
}

// A printer that is a FIFO stays open for the whole run: a worksheet that fails on the
// database hands it on to the next, so the reader, which ends at the first close, gets every
// whole worksheet and the run goes on.
TEST(BatchSkipsDamage, AFifoPrinterStaysOpenPastAWorksheetThatFails) {
  TempDatabase db(kBrokenName);
  TempDir scratch;
  const std::string file = scratch.dir() + "one.prn";
  shell(program() + " " + merlix::testing::quoted(db.dir) + " --rin 1,1 --print --printer " +
            merlix::testing::quoted(file) + " </dev/null",
        scratch);
  const std::string good = readFile(file);
  ASSERT_FALSE(good.empty());
  const std::string fifo = scratch.dir() + "printer";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string received = scratch.dir() + "received.prn";
  // The reader is there before the program starts (it opens without waiting for a writer and
  // says so through a pipe), and ends at the first close of the printer, or after a minute
  // without one, so that the test never waits for ever.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t reader = ::fork();
  if (reader == 0) {
    ::close(ready[0]);
    const int in = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    const int out = ::open(received.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || ::write(ready[1], "r", 1) != 1) ::_exit(1);
    ::close(ready[1]);
    char block[4096];
    for (;;) {
      // Readable once a writer has written, hung up once the last writer has closed.
      pollfd waiting{.fd = in, .events = POLLIN, .revents = 0};
      if (::poll(&waiting, 1, 60000) != 1) ::_exit(2);
      const ssize_t got = ::read(in, block, sizeof block);
      if (got == 0) ::_exit(0);
      if (got < 0) {
        if (errno == EAGAIN) continue;
        ::_exit(1);
      }
      if (::write(out, block, static_cast<std::size_t>(got)) != got) ::_exit(1);
    }
  }
  ::close(ready[1]);
  char said = 0;
  ASSERT_EQ(::read(ready[0], &said, 1), 1) << "the reader did not open the printer";
  ::close(ready[0]);
  ProgramRun run = shell(program() + " " + merlix::testing::quoted(db.dir) + " --rin 2,1,2,1 --print --printer " +
                             merlix::testing::quoted(fifo) + " </dev/null",
                         scratch);
  int raw = 0;
  ::waitpid(reader, &raw, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
  EXPECT_TRUE(run.err.starts_with("merlix: RIN 2: error 63 (")) << run.err;
  EXPECT_EQ(run.err.find("error 24"), std::string::npos) << run.err;
  EXPECT_EQ(readFile(received), good);
}

}  // namespace
