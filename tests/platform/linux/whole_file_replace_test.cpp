/*
 * Replaces files in scratch directories and checks what is left on disk: the new bytes, the
 * untouched database file, and no stray entry beside the target. The swap and signal cases act
 * from inside a replacement, through the replacePauses hooks that LinuxFileSystem calls part way,
 * so a hook must be set before replaceWholeFile runs. Refusals are read as an error number through
 * errorOf or as message text through detailOf. The last two cases drive DevicePrinter over regular
 * files with the system's own calls.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "database/destination_guard.h"
#include "platform/linux/device_printer.h"
#include "platform/linux/file_system.h"
#include "support/host_text.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

namespace fs = std::filesystem;
using testing::errorOf;
using testing::readFile;
using testing::TempDatabase;
using testing::TempDir;

const char* const kFamily = "person 1\n name John /Smith/\n";

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the caller goes on. An existing file is truncated first.
void writeHostFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::vector<std::string> entriesOf(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  // Directory iteration has no fixed order, so the names are sorted before they are compared with
  // a list.
  std::sort(names.begin(), names.end());
  return names;
}

// The message a call fails with.
template <class Call>
std::string detailOf(Call&& call) {
  try {
    call();
  } catch (const MerlixError& error) {
    return error.detail;
  }
  // A call that succeeds gives an empty text, so a search for a word in it fails the test as well.
  // Exceptions of other types pass through.
  return {};
}

TEST(WholeFileReplace, ADirectorySwappedForALinkToTheDatabaseAfterTheOpenIsNotFollowed) {
  TempDatabase db{kFamily};
  const std::string names = db.readFile("NAME2.DAT");
  TempDir out{"merlix-out"};
  fs::create_directory(out.path() / "d");
  LinuxFileSystem files;
  files.replacePauses.directoryOpened = [&] {
    // The directory already opened is now named old, while d leads to the database. A write that
    // looked the path up again would land on the database's NAME2.DAT.
    fs::rename(out.path() / "d", out.path() / "old");
    fs::create_directory_symlink(fs::path(db.dir), out.path() / "d");
  };
  files.replaceWholeFile((out.path() / "d" / "NAME2.DAT").string(), "written", databaseProtection(files, db.dir));
  EXPECT_EQ(db.readFile("NAME2.DAT"), names);
  EXPECT_EQ(readFile((out.path() / "old" / "NAME2.DAT").string()), "written");
}

TEST(WholeFileReplace, AFileSwappedForALinkToADatabaseFileBeforeTheCheckIsRefused) {
  TempDatabase db{kFamily};
  const std::string names = db.readFile("NAME2.DAT");
  TempDir out{"merlix-out"};
  const fs::path target = out.path() / "list.rin";
  writeHostFile(target, "old");
  LinuxFileSystem files;
  // A hard link stands in for the database file itself under another name.
  files.replacePauses.directoryOpened = [&] {
    // A hard link cannot be made over an existing name, so the old file goes first.
    fs::remove(target);
    fs::create_hard_link(db.dir + "NAME2.DAT", target);
  };
  EXPECT_EQ(errorOf([&] { files.replaceWholeFile(target.string(), "x", databaseProtection(files, db.dir)); }),
            kPermissionDenied);
  EXPECT_EQ(db.readFile("NAME2.DAT"), names);
  // The one entry left is the hard link itself; a temporary file left by the refusal would show up
  // as a second name.
  EXPECT_EQ(entriesOf(out.path()), std::vector<std::string>{"list.rin"});
}

TEST(WholeFileReplace, ANameOfTwoHundredAndFiftyFourCharactersIsReplacedWithNothingLeftBeside) {
  TempDir out{"merlix-out"};
  // Linux file systems commonly allow 255 bytes in a name, so a temporary name made by adding two
  // or more characters to this one would be too long.
  const std::string name(254, 'n');
  LinuxFileSystem files;
  files.replaceWholeFile((out.path() / name).string(), "first", {});
  files.replaceWholeFile((out.path() / name).string(), "second", {});
  EXPECT_EQ(readFile((out.path() / name).string()), "second");
  EXPECT_EQ(entriesOf(out.path()), std::vector<std::string>{name});
}

// The writeback started along the way must not lose or move a byte: pieces of uneven sizes,
// across several MiB, come out as one file in order.
TEST(WholeFileReplace, AFileOfSeveralMegabytesWrittenInUnevenPiecesComesOutWhole) {
  TempDir out{"merlix-out"};
  const fs::path target = out.path() / "big.ged";
  writeHostFile(target, "old");
  std::string expected;
  // Runs are added until the text reaches 7 * 524288 = 3670016 bytes. Each run has the next
  // letter, so pieces that are swapped, lost or doubled change the result.
  for (std::size_t i = 0; expected.size() < (std::size_t{7} << 19); ++i)
    expected += std::string(1 + (i * 7919) % 70000, static_cast<char>('a' + i % 26));
  LinuxFileSystem files;
  files.replaceWholeFileWith(target.string(), {}, [&](const FileSystem::ByteSink& sink) {
    for (std::size_t at = 0, i = 0; at < expected.size(); ++i) {
      // The sizes begin 1, 104730, 209459, 14188, and the minimum cuts the last piece to what
      // remains, so the loop ends exactly at the end of the text.
      const std::size_t size = std::min(expected.size() - at, 1 + (i * 104729) % 300000);
      sink(std::string_view(expected).substr(at, size));
      at += size;
    }
  });
  EXPECT_EQ(readFile(target.string()), expected);
  EXPECT_EQ(entriesOf(out.path()), std::vector<std::string>{"big.ged"});
}

TEST(WholeFileReplace, ALinkIsFollowedAndItsTargetReplacedInItsOwnDirectory) {
  TempDir out{"merlix-out"};
  fs::create_directory(out.path() / "real");
  writeHostFile(out.path() / "real" / "t.rin", "old");
  // A relative link target counts from the directory holding the link, not from the working
  // directory.
  fs::create_symlink("real/t.rin", out.path() / "link.rin");
  LinuxFileSystem files;
  files.replaceWholeFile((out.path() / "link.rin").string(), "new", {});
  EXPECT_TRUE(fs::is_symlink(out.path() / "link.rin"));
  EXPECT_EQ(readFile((out.path() / "real" / "t.rin").string()), "new");
  EXPECT_EQ(entriesOf(out.path() / "real"), std::vector<std::string>{"t.rin"});
}

TEST(WholeFileReplace, ALoopOfLinksSaysSo) {
  TempDir out{"merlix-out"};
  fs::create_symlink("b", out.path() / "a");
  fs::create_symlink("a", out.path() / "b");
  LinuxFileSystem files;
  EXPECT_NE(detailOf([&] { files.replaceWholeFile((out.path() / "a").string(), "x", {}); }).find("loop"),
            std::string::npos);
}

struct SpecialFile {
  const char* name;
  const char* kind;  // as the message names it
  // Returns false when the system refuses to make the file, and the case is then skipped.
  bool (*make)(const std::string& path);
};

bool makeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }
bool makeDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0; }
// The null device's numbers, made here in the test's own directory.
bool makeDevice(const std::string& path) { return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; }
bool makeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  // The size check above leaves room for the terminating zero: with the 108 bytes Linux gives
  // sun_path, the longest path copied has 107 characters.
  std::strcpy(address.sun_path, path.c_str());
  const bool made = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  // The socket's name stays in the directory after its descriptor is closed, so the test still
  // finds it there.
  return made;
}

class WholeFileReplaceRefuses : public ::testing::TestWithParam<SpecialFile> {};

TEST_P(WholeFileReplaceRefuses, WhatIsNoRegularFileAndMakesNothing) {
  TempDir out{"merlix-out"};
  const std::string path = (out.path() / "x").string();
  // Making a device node usually needs privileges, so an ordinary user's run skips that kind
  // instead of failing.
  if (!GetParam().make(path)) GTEST_SKIP() << "cannot make " << GetParam().kind << " here";
  LinuxFileSystem files;
  const std::string detail = detailOf([&] { files.replaceWholeFile(path, "bytes", {}); });
  EXPECT_NE(detail.find(path), std::string::npos) << detail;
  EXPECT_NE(detail.find(GetParam().kind), std::string::npos) << detail;
  EXPECT_EQ(entriesOf(out.path()), std::vector<std::string>{"x"});
  EXPECT_FALSE(fs::is_regular_file(path));
}

// The closing lambda names the cases. Test names take only letters, digits and underscores, so the
// kind, which has a space, cannot serve.
INSTANTIATE_TEST_SUITE_P(
    Kinds, WholeFileReplaceRefuses,
    ::testing::Values(SpecialFile{"Fifo", "a FIFO", makeFifo}, SpecialFile{"Directory", "a directory", makeDirectory},
                      SpecialFile{"Device", "a device", makeDevice}, SpecialFile{"Socket", "a socket", makeSocket}),
    [](const ::testing::TestParamInfo<SpecialFile>& kind) { return std::string(kind.param.name); });

// A signal arriving between the write and the rename ends the program as it would have, and
// leaves no temporary file behind.
class WholeFileReplaceSignal : public ::testing::TestWithParam<int> {};

TEST_P(WholeFileReplaceSignal, LeavesNoTemporaryBehind) {
  TempDir out{"merlix-out"};
  const fs::path target = out.path() / "list.rin";
  writeHostFile(target, "old");
  // The signal must end a process, so a child does the replacement and the test process lives on
  // to inspect the directory.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(GetParam(), SIG_DFL);
    LinuxFileSystem files;
    files.replacePauses.temporaryWritten = [] { ::raise(GetParam()); };
    // Nothing may escape into the test framework's copy in the child. If the signal does not end
    // it, the child exits with 0 and the parent's WIFSIGNALED check fails.
    try {
      files.replaceWholeFile(target.string(), "new", {});
    } catch (...) {
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  // Cleaning up and then exiting normally would not pass: the parent must see death by the very
  // signal raised.
  EXPECT_EQ(WTERMSIG(status), GetParam());
  EXPECT_EQ(entriesOf(out.path()), std::vector<std::string>{"list.rin"});
  EXPECT_EQ(readFile(target.string()), "old");
}

INSTANTIATE_TEST_SUITE_P(Signals, WholeFileReplaceSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

TEST(PrinterPath, ARegularFileOpenedAsADevicePathIsAppendedTo) {
  TempDir out{"merlix-out"};
  const fs::path path = out.path() / "o.prn";
  writeHostFile(path, "kept");
  // As a path under /dev is opened: no file made, the type told by the open file.
  DevicePrinter printer(path.string(), systemDeviceCalls(), false);
  // Counts the bytes of the piece already accepted, so it starts at 0 for a new piece.
  std::size_t done = 0;
  printer.startJob("t");
  printer.write("more", done);
  printer.finishJob();
  EXPECT_EQ(readFile(path.string()), "keptmore");
}

TEST(PrinterPath, AFileThatBecameALinkToADatabaseFileIsRefusedOnceOpened) {
  TempDatabase db{kFamily};
  const std::string names = db.readFile("NAME2.DAT");
  TempDir out{"merlix-out"};
  const fs::path path = out.path() / "p.prn";
  LinuxFileSystem files;
  DevicePrinter printer(path.string(), systemDeviceCalls(), true);
  printer.protect(databaseProtection(files, db.dir));
  std::size_t done = 0;
  printer.startJob("first");
  printer.write("one", done);
  // Finishing the job closes the file, so the second job has to open the path again and meets
  // whatever it names by then.
  printer.finishJob();
  fs::remove(path);
  fs::create_symlink(db.dir + "NAME2.DAT", path);
  EXPECT_EQ(errorOf([&] { printer.startJob("second"); }), kPermissionDenied);
  EXPECT_EQ(db.readFile("NAME2.DAT"), names);
}

}  // namespace
}  // namespace merlix
