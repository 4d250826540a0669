// The text of the File target and of the batch mode's output in UTF-8 (--encoding utf-8), and
// on a terminal always as the terminal can show it: every data byte becomes the character the
// screen shows for it, and only the line ends stay CR LF.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "platform/text_encoding.h"
#include "support/device_nodes.h"
#include "support/fixed_clock.h"
#include "support/host_files.h"
#include "support/host_text.h"
#include "support/shell_run.h"
#include "support/temp_database.h"
#include "support/worksheet_for.h"
#include "worksheet/worksheet.h"

namespace merlix {
namespace {

using testing::TempDatabase;
using testing::TempDir;

const FixedClock kClock{CalendarDate{1995, 3, 5}};

using merlix::testing::quoted;
using merlix::testing::readFile;

std::string escapedBytes(int from, int to) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (int b = from; b <= to; ++b) text += std::string("\\x") + kHex[b / 16] + kHex[b % 16];
  return text;
}

// Jürgen's name and places hold the bytes 1 to 31, 127 and 128 to 255; his note holds a CR LF
// pair of its own, which is text like the rest.
std::string familyDescription() {
  auto part = [](int from, int to) { return std::string("\"").append(escapedBytes(from, to)).append("\""); };
  return "person 1\n name \"J\\x81rgen\" " + part(1, 16) + " " + part(17, 31) +
         " /\"M\\x9aLLER\\x7F\"/\n sex M\n"
         " birth 3 MAR 1890 @ " +
         part(128, 144) + ", " + part(145, 161) + ", " + part(162, 178) + ", " + part(179, 195) + "\n death 1950 @ " +
         part(196, 212) + ", " + part(213, 229) + ", " + part(230, 246) + ", " + part(247, 255) +
         "\n note \"x\\x0d\\x0ay\"\n";
}

// The UTF-8 the code page 437 worksheet stands for: its CR LF pairs are line ends but the one
// of the note, which is its two characters.
std::string expectedUtf8(const std::string& cp437) {
  std::string text = cp437ToUtf8(cp437);
  const std::size_t note = text.find("x\r\ny");
  if (note == std::string::npos) {
    ADD_FAILURE() << "no note in the worksheet";
    return text;
  }
  return text.replace(note, 4, "x\u266A\u25D9y");
}

std::string worksheetText(const TempDatabase& db, TextEncoding encoding) {
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::File;
  std::ostringstream stream;
  WorksheetDevices devices{.clock = kClock, .fileStream = &stream};
  devices.fileEncoding = encoding;
  IndividualRecord individual;
  MarriageRecord marriage;
  writeWorksheet(testing::openedDatabase(db.dir), 1, individual, marriage, settings, devices);
  return stream.str();
}

// Only CR LF pairs among the bytes below 32, and none at all above 126 when ASCII is asked for.
void expectOnlyLineEnds(const std::string& text, bool ascii, const std::string& where) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool lineEnd =
        (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') || (byte == '\n' && i > 0 && text[i - 1] == '\r');
    if (byte < 32 && !lineEnd) {
      ADD_FAILURE() << where << ": byte " << int(byte) << " at " << i;
      return;
    }
    if (ascii && byte > 126) {
      ADD_FAILURE() << where << ": byte " << int(byte) << " at " << i;
      return;
    }
  }
}

std::size_t lineEnds(const std::string& text) {
  std::size_t count = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++count;
  return count;
}

TEST(OutputEncoding, TheFileTargetWritesEveryDataByteAsItsCharacter) {
  TempDatabase db(familyDescription());
  const std::string cp437 = worksheetText(db, TextEncoding::Cp437);
  ASSERT_NE(cp437.find("J\x81rgen \x01\x02"), std::string::npos);
  const std::string utf8 = worksheetText(db, TextEncoding::Utf8);
  EXPECT_EQ(utf8, expectedUtf8(cp437));
  EXPECT_NE(utf8.find("J\u00FCrgen \u263A\u263B"), std::string::npos);  // 129 is ü, 1 and 2 the faces
  EXPECT_NE(utf8.find("M\u00DCLLER\u2302"), std::string::npos);         // 154 is Ü, 127 the house
  expectOnlyLineEnds(utf8, false, "utf-8");

  const std::string ascii = worksheetText(db, TextEncoding::Ascii);
  expectOnlyLineEnds(ascii, true, "ascii");
  EXPECT_NE(ascii.find("Jurgen "), std::string::npos);
  // The same line ends as the code page 437 text but the note's own.
  EXPECT_EQ(lineEnds(ascii), lineEnds(cp437) - 1);
}

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// The program's command line, its arguments quoted for the shell.
std::string commandOf(const std::vector<std::string>& args) {
  std::string command = quoted(MERLIX_BINARY);
  for (const std::string& arg : args) command.append(" ").append(quoted(arg));
  return command;
}

// Runs a shell command line under a time limit, its input empty.
ProgramRun run(const std::string& command) {
  TempDir scratch{"merlix-encoding"};
  const std::string full =
      "timeout 20 sh -c " + quoted(command) + " </dev/null >" + scratch.dir() + "out 2>" + scratch.dir() + "err";
  const int raw = std::system(full.c_str());
  return ProgramRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(scratch.dir() + "out"),
                    readFile(scratch.dir() + "err")};
}

TEST(OutputEncoding, TheBatchModeWritesUtf8ToAFileAndToAPipe) {
  TempDatabase db(familyDescription());
  TempDir out{"merlix-encoding-out"};
  const ProgramRun cp437 = run(commandOf({db.dir, "--rin", "1"}));
  ASSERT_EQ(cp437.status, 0) << cp437.err;
  ASSERT_NE(cp437.out.find("J\x81rgen"), std::string::npos);

  const ProgramRun file =
      run(commandOf({db.dir, "--rin", "1", "--encoding", "utf-8", "--output", out.dir() + "ws.txt"}));
  EXPECT_EQ(file.status, 0) << file.err;
  EXPECT_EQ(readFile(out.dir() + "ws.txt"), expectedUtf8(cp437.out));
  const ProgramRun piped = run(commandOf({db.dir, "--rin", "1", "--encoding=utf-8", "--output", "-"}) + " | cat");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, expectedUtf8(cp437.out));
  EXPECT_EQ(run(commandOf({db.dir, "--rin", "1", "--encoding", "cp437"})).out, cp437.out);
}

TEST(OutputEncoding, TheMenusFileTargetWritesUtf8) {
  TempDatabase db(familyDescription());
  const ProgramRun cp437 = run(commandOf({db.dir, "--rin", "1"}));
  testing::ShellRun session(db.typed());
  session.commandLine.encoding = TextEncoding::Utf8;
  session.terminal.type("3\r");  // the File target, PRINT.DAT in the database directory
  session.terminal.type("11\rY 0");
  session.run();
  EXPECT_EQ(session.status, 0);
  // The menus' date is the test clock's, the batch mode's today's.
  std::string written = db.readFile("PRINT.DAT");
  std::string expected = expectedUtf8(cp437.out);
  const std::size_t date = expected.find("\r\n", expected.find("RIN:")) - 11;
  written.replace(date, 11, expected.substr(date, 11));
  EXPECT_EQ(written, expected);
}

// The shell words that run inner in a pseudo-terminal made by script, its typescript kept in dir.
std::string inTerminal(const std::string& inner, const TempDir& dir) {
  return "script -qec " + quoted(inner) + " " + quoted(dir.dir() + "typescript");
}

// The batch mode on a terminal (a pseudo-terminal made by script, told to pass the bytes on as
// they come), as its standard output or named by --output: whatever --encoding says, the
// terminal gets what its locale shows, and no data byte as a control code. The terminal named
// by --output is a node of the test's own for the controlling terminal.
TEST(OutputEncoding, ATerminalGetsWhatItsLocaleShowsAndNoControlCode) {
  TempDatabase db(familyDescription());
  TempDir scratch{"merlix-encoding-terminal"};
  const std::optional<std::string> node =
      merlix::testing::makeDeviceNode(scratch.path(), merlix::testing::DeviceNode::terminal, "tty");
  if (!node) GTEST_SKIP() << "no device node can be made in " << scratch.dir();
  const ProgramRun cp437 = run(commandOf({db.dir, "--rin", "1"}));
  const struct {
    const char* locale;
    const char* encoding;
    const char* output;  // "tty": the terminal's own node
    bool ascii;
  } cases[] = {{"C.UTF-8", "cp437", "-", false}, {"C.UTF-8", "utf-8", "-", false}, {"C", "cp437", "-", true},
               {"C", "utf-8", "-", true},        {"C", "cp437", "tty", true},      {"C.UTF-8", "cp437", "tty", false}};
  for (const auto& c : cases) {
    const bool named = std::string(c.output) == "tty";
    const std::string output = named ? *node : c.output;
    const std::string where = std::string(c.locale) + ", --encoding " + c.encoding + ", --output " + output;
    const std::string inner = "stty -onlcr; LC_ALL=" + std::string(c.locale) + " " +
                              commandOf({db.dir, "--rin", "1", "--encoding", c.encoding, "--output", output});
    const ProgramRun terminal = run(inTerminal(inner, scratch));
    EXPECT_EQ(terminal.status, 0) << where << ": " << terminal.err;
    expectOnlyLineEnds(terminal.out, c.ascii, where);
    if (c.ascii) {
      EXPECT_NE(terminal.out.find("Jurgen"), std::string::npos) << where;
    } else {
      EXPECT_EQ(terminal.out, expectedUtf8(cp437.out)) << where;
    }
  }
}

// The end-of-line lines name each individual on standard error: on a terminal, as it shows it.
TEST(OutputEncoding, TheEndOfLineLinesOnATerminalHoldNoControlCode) {
  TempDatabase db(familyDescription());
  TempDir out{"merlix-encoding-out"};
  for (const char* locale : {"C", "C.UTF-8"}) {
    const std::string inner = "stty -onlcr; LC_ALL=" + std::string(locale) + " " +
                              commandOf({db.dir, "--end-of-line", "1", "--output", out.dir() + "ws.txt"});
    const ProgramRun terminal = run(inTerminal(inner, out));
    EXPECT_EQ(terminal.status, 0) << locale << ": " << terminal.err;
    EXPECT_EQ(terminal.out.find("Ahnentafel 1, generation 1, RIN 1: J"), 0u) << locale << ": " << terminal.out;
    const std::string lineEnd = terminal.out.substr(terminal.out.size() - 1);
    EXPECT_EQ(lineEnd, "\n");
    expectOnlyLineEnds(terminal.out.substr(0, terminal.out.size() - 1), std::string(locale) == "C", locale);
  }
  // Not on a terminal the line keeps the database's bytes.
  const ProgramRun piped =
      run(commandOf({db.dir, "--end-of-line", "1", "--output", out.dir() + "ws.txt"}) + " 2>&1 | cat");
  EXPECT_NE(piped.out.find("RIN 1: J\x81rgen \x01\x02"), std::string::npos) << piped.out;
}

}  // namespace
}  // namespace merlix
