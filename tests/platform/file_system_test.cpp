// The file services the program uses, held to the same answers on the host and in memory, so
// that a test or fuzz target on the memory file system sees what the program sees.
#include "platform/linux/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "platform/error.h"
#include "support/memory_file_system.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

// The whole of a file, read through the interface as the program reads its files.
std::string wholeFile(const FileSystem& files, const std::string& path) {
  const std::unique_ptr<ReadableFile> file = files.openForReading(path);
  // The count returned by readAt is not looked at: a short read would leave zero bytes at the end
  // of the text, and the comparison with the expected content would fail.
  std::string text(static_cast<std::size_t>(file->size()), '\0');
  file->readAt(0, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
  return text;
}

namespace fs = std::filesystem;
using merlix::testing::errorOf;

// A file system with an empty directory to work in, ending in '/'.
struct Place {
  // Null when the place could not be made; SetUp turns that into a failure.
  std::unique_ptr<FileSystem> files;
  std::string root;
  std::function<void()> cleanUp;
};

Place hostPlace() {
  std::string pattern = (fs::temp_directory_path() / "merlix-files-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real directory name from here on. On
  // failure the empty Place has neither files nor a cleanUp.
  if (!::mkdtemp(pattern.data())) return {};
  // The lambda copies pattern because it runs in TearDown, long after this function has returned.
  return {std::make_unique<LinuxFileSystem>(), pattern + "/", [pattern] { fs::remove_all(pattern); }};
}

Place memoryPlace() {
  auto files = std::make_unique<MemoryFileSystem>();
  files->makeDirectory("/work/place");
  return {std::move(files), "/work/place/", [] {}};
}

// Names a way of making a Place. SetUp calls make for each test, so no test sees files left by
// another.
struct Kind {
  const char* name;
  Place (*make)();
};

class FileSystemContract : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    place = GetParam().make();
    ASSERT_TRUE(place.files) << "no place to work in";
  }
  void TearDown() override {
    // TearDown also runs after a fatal failure in SetUp, when cleanUp may be empty, and calling an
    // empty std::function throws.
    if (place.cleanUp) place.cleanUp();
  }
  FileSystem& files() { return *place.files; }
  std::string at(const std::string& name) const { return place.root + name; }
  void put(const std::string& name, const std::string& bytes) { files().replaceFile(at(name), bytes); }
  // Makes the directory behind the FileSystem interface: through the memory file system's own
  // method when place holds one, otherwise straight on the disk.
  void makeDirectory(const std::string& name) {
    if (auto* memory = dynamic_cast<MemoryFileSystem*>(place.files.get())) {
      memory->makeDirectory(at(name));
    } else {
      fs::create_directory(at(name));
    }
  }

  Place place;
};

TEST_P(FileSystemContract, PositionedReadsFillPastTheEndWithZeros) {
  put("F.DAT", "abcdef");
  const std::unique_ptr<ReadableFile> file = files().openForReading(at("F.DAT"));
  EXPECT_EQ(file->size(), 6);
  // Starts as nines so that the zeros found later must have been written by readAt. From offset 4
  // of 6 bytes it returns 2 and pads the other two; from offset 100 it returns 0 and still clears
  // the whole buffer.
  std::array<std::uint8_t, 4> buffer{9, 9, 9, 9};
  EXPECT_EQ(file->readAt(4, buffer), 2u);
  EXPECT_EQ(buffer, (std::array<std::uint8_t, 4>{'e', 'f', 0, 0}));
  EXPECT_EQ(file->readAt(100, buffer), 0u);
  EXPECT_EQ(buffer, (std::array<std::uint8_t, 4>{}));
  EXPECT_EQ(wholeFile(files(), at("F.DAT")), "abcdef");
}

TEST_P(FileSystemContract, MissingFilesAreErrorFiftyThreeAndNeverCreated) {
  EXPECT_EQ(errorOf([&] { files().openForReading(at("NONE.DAT")); }), kFileNotFound);
  EXPECT_EQ(errorOf([&] { files().openForAppending(at("absent/OUT.TXT")); }), kFileNotFound);
  EXPECT_EQ(errorOf([&] { files().replaceFile(at("absent/MERLIX.CFG"), "x"); }), kFileNotFound);
  EXPECT_FALSE(files().identify(at("NONE.DAT")));
  // The empty listing proves that the failed calls above left neither a file nor the directory
  // "absent" behind.
  EXPECT_EQ(files().listDirectory(place.root)->size(), 0u);
}

TEST_P(FileSystemContract, AppendingKeepsWhatWasThereAndTellsWhichFileItIs) {
  put("OUT.TXT", "one\r\n");
  std::unique_ptr<AppendingFile> out = files().openForAppending(at("OUT.TXT"));
  out->append("two\r\n");
  // Taken from the open file and compared after closing with the identity found by name, which
  // ties the handle to the path.
  const std::optional<FileIdentity> opened = out->identity();
  out->close();
  EXPECT_EQ(wholeFile(files(), at("OUT.TXT")), "one\r\ntwo\r\n");
  ASSERT_TRUE(opened);
  const std::optional<FileIdentity> named = files().identify(at("OUT.TXT"));
  ASSERT_TRUE(named);
  EXPECT_TRUE(opened->sameFile(*named));
  EXPECT_EQ(named->type, FileType::Regular);

  // Opening for appending creates a missing file, provided its directory exists; the test above
  // shows the other case.
  std::unique_ptr<AppendingFile> fresh = files().openForAppending(at("NEW.TXT"));
  fresh->append("x");
  fresh->close();
  EXPECT_EQ(wholeFile(files(), at("NEW.TXT")), "x");
  EXPECT_FALSE(files().identify(at("NEW.TXT"))->sameFile(*named));
}

TEST_P(FileSystemContract, AnAppendedFileIsCutBackToItsLengthAtOpening) {
  put("OUT.TXT", "one\r\n");
  std::unique_ptr<AppendingFile> out = files().openForAppending(at("OUT.TXT"));
  out->append("two\r\nhalf a li");
  // Goes back to the 5 bytes present at opening, dropping the whole line and the half one alike.
  // The file stays open, and the next append lands right after "one\r\n". A file created by the
  // opening had length 0, so below it is cut to empty but not removed.
  out->truncateBack();
  out->append("three\r\n");
  out->close();
  EXPECT_EQ(wholeFile(files(), at("OUT.TXT")), "one\r\nthree\r\n");
  std::unique_ptr<AppendingFile> fresh = files().openForAppending(at("NEW.TXT"));
  fresh->append("x");
  fresh->truncateBack();
  fresh->close();
  EXPECT_EQ(wholeFile(files(), at("NEW.TXT")), "");
}

TEST_P(FileSystemContract, ReplacingLeavesOneFileAndRefusesADirectory) {
  put("MERLIX.CFG", "old");
  put("MERLIX.CFG", "new");
  EXPECT_EQ(wholeFile(files(), at("MERLIX.CFG")), "new");
  // A single entry shows that replacing left no second file beside the target. This has to be
  // checked before SUB is added.
  ASSERT_EQ(files().listDirectory(place.root)->size(), 1u);
  makeDirectory("SUB");
  const std::string sub = at("SUB");
  // A directory in the way gives a path access error from all three calls, distinct from the
  // file-not-found error for a missing name.
  EXPECT_EQ(errorOf([&] { files().replaceFile(sub, "x"); }), kPathAccessError);
  EXPECT_EQ(errorOf([&] { files().openForAppending(sub); }), kPathAccessError);
  EXPECT_EQ(errorOf([&] { files().openForReading(sub); }), kPathAccessError);
  EXPECT_EQ(files().identify(sub)->type, FileType::Directory);
  EXPECT_TRUE(files().canReadDirectory(sub));
  EXPECT_FALSE(files().canReadDirectory(at("MERLIX.CFG")));
}

TEST_P(FileSystemContract, ListingGivesNamesAndTypes) {
  put("NAME2.DAT", "n");
  put("name2.dat", "n");
  put("notes.txt", "t");
  makeDirectory("DATA");
  std::optional<std::vector<DirectoryEntry>> entries = files().listDirectory(place.root);
  ASSERT_TRUE(entries);
  // The map removes any dependence on listing order. Comparing it whole also shows that "." and
  // ".." are not among the entries.
  std::map<std::string, FileType> listed;
  for (const DirectoryEntry& entry : *entries) listed[entry.name] = entry.type;
  EXPECT_EQ(listed, (std::map<std::string, FileType>{{"DATA", FileType::Directory},
                                                     {"NAME2.DAT", FileType::Regular},
                                                     {"name2.dat", FileType::Regular},
                                                     {"notes.txt", FileType::Regular}}));
  // No value means that the directory could not be listed, which differs from the empty list that
  // an empty directory gives.
  EXPECT_FALSE(files().listDirectory(at("notes.txt")));
  EXPECT_FALSE(files().listDirectory(at("absent")));

  EXPECT_EQ(entrySpelling(files(), place.root, "name2.dat"), "name2.dat");  // the exact one first
  // "Name2.Dat" matches both files without regard to case; 'N' (78) sorts before 'n' (110), so the
  // capitals win.
  EXPECT_EQ(entrySpelling(files(), place.root, "Name2.Dat"), "NAME2.DAT");  // else the first in byte order
  EXPECT_EQ(entrySpelling(files(), place.root, "NOTES.TXT"), "notes.txt");
  EXPECT_EQ(entrySpelling(files(), place.root, "MARR2.DAT"), std::nullopt);
  EXPECT_EQ(entrySpelling(files(), at("absent/"), "NAME2.DAT"), std::nullopt);
}

TEST_P(FileSystemContract, OnlyARegularFileIsDeleted) {
  put("PRINT.DAT", "p");
  makeDirectory("DIR");
  EXPECT_TRUE(files().deleteRegularFile(at("PRINT.DAT")));
  EXPECT_FALSE(files().identify(at("PRINT.DAT")));
  // Deleting a file that is already gone returns false and does not throw.
  EXPECT_FALSE(files().deleteRegularFile(at("PRINT.DAT")));
  EXPECT_FALSE(files().deleteRegularFile(at("DIR")));
  EXPECT_EQ(files().identify(at("DIR"))->type, FileType::Directory);
}

INSTANTIATE_TEST_SUITE_P(Both, FileSystemContract,
                         ::testing::Values(Kind{"Host", hostPlace}, Kind{"Memory", memoryPlace}),
                         [](const ::testing::TestParamInfo<Kind>& entry) { return entry.param.name; });

// Reading never waits on a FIFO or a device: they count as no file; a directory is what it
// always was, a file that cannot be read.
TEST(HostFileSystem, OnlyRegularFilesAreOpenedForReading) {
  Place place = hostPlace();
  ASSERT_TRUE(place.files);
  const std::string fifo = place.root + "FIFO.DAT";
  // A plain blocking open of a FIFO for reading waits until a writer appears, so an implementation
  // that did so would hang this test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directory(place.root + "DIR");
  for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
    EXPECT_EQ(errorOf([&] { place.files->openForReading(path); }), kFileNotFound) << path;
  }
  EXPECT_EQ(errorOf([&] { place.files->openForReading(place.root + "DIR"); }), kPathAccessError);
  // No fixture runs a TearDown here, so the scratch directory is removed by hand.
  place.cleanUp();
}

}  // namespace
}  // namespace merlix
