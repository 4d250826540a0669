/*
 * Checks how a typed DOS path becomes a host path: the drive letter selects a directory from a
 * DriveMap, backslashes become slashes, and a component that exists in another case takes the
 * spelling found there. The rules run on a real scratch tree and on a memory file system, where a
 * counting wrapper also measures how many directory listings a lookup costs. The last tests cover
 * the DriveMap itself, from its defaults and from option text.
 */
#include "platform/dos_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/counting_files.h"
#include "support/host_files.h"
#include "support/memory_file_system.h"
#include "support/temp_dir.h"

namespace merlix {
namespace {

namespace fs = std::filesystem;
using testing::hostFiles;

// A scratch directory tree:  root/PAF/Data/family.dat, root/PAF/notes/, root/mixed/{Abc,aBC}.
class DosPathsTest : public ::testing::Test {
 protected:
  // aBC and Abc differ only in case, so the tree needs a host file system that tells case apart;
  // elsewhere the second call would find the first directory and the cases on MIXED would lose
  // their meaning.
  void SetUp() override {
    root = scratch.path().string();
    fs::create_directories(root + "/PAF/Data");
    fs::create_directories(root + "/PAF/notes");
    fs::create_directories(root + "/mixed/aBC");
    fs::create_directories(root + "/mixed/Abc");
    std::ofstream(root + "/PAF/Data/family.dat") << "x";
    drives.drives['C'] = root;
  }
  testing::TempDir scratch{"merlix-paths"};
  std::string root;
  DriveMap drives;
};

TEST_F(DosPathsTest, MapsTypedPathsOntoTheDrivesDirectory) {
  struct Case {
    const char* typed;
    // Appended to root unchanged, so a typed closing separator must survive: "C:" expects root
    // itself, "C:\\" expects root with a slash.
    std::string expected;  // relative to root
  };
  const Case cases[] = {
      {"C:", ""},
      {"C:\\", "/"},
      {"C:\\PAF\\DATA\\", "/PAF/Data/"},  // upper-cased by the command line
      {"C:\\PAF\\DATA", "/PAF/Data"},
      {"c:/paf/data/FAMILY.DAT", "/PAF/Data/family.dat"},   // slash separates too
      {"C:\\PAF\\DATA\\PRINT.DAT", "/PAF/Data/PRINT.DAT"},  // a new file keeps its typed name
      {"C:\\NEW\\DATA\\", "/NEW/DATA/"},
      {"C:\\PAF\\.\\NOTES\\..\\DATA", "/PAF/Data"},
      {"C:\\..\\PAF", "/PAF"},  // the drive's root has no parent
      {"C:\\PAF\\\\DATA", "/PAF/Data"},
      {"C:PAF", "/PAF"},
      {"C:\\MIXED\\ABC", "/mixed/Abc"},  // several matches: the first in byte order
      {"C:\\mixed\\aBC", "/mixed/aBC"},  // an exact match wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(hostPath(hostFiles(), drives, c.typed), root + c.expected);
  }
}

TEST_F(DosPathsTest, UnmappedDrivesGiveNoPath) {
  EXPECT_EQ(hostPath(hostFiles(), drives, "A:\\"), std::nullopt);
  EXPECT_EQ(hostPath(hostFiles(), drives, "b:FILE.DAT"), std::nullopt);
  EXPECT_EQ(hostPath(hostFiles(), defaultDriveMap(), "A:"), std::nullopt);
  EXPECT_EQ(hostPath(hostFiles(), defaultDriveMap(), "B:\\"), std::nullopt);
}

TEST_F(DosPathsTest, PathsWithoutADriveAreHostPaths) {
  // With a root under "/tmp/" the first five characters are "/tmp/", which makes this "/tmp//..."
  // and shows that a doubled separator is folded into one. It relies on a separator standing at
  // that position.
  const std::string doubled = root.substr(0, 5) + "/" + root.substr(5);
  std::string upper = root;
  // std::toupper is undefined for negative values, which a plain char may hold, hence the cast
  // through unsigned char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(hostPath(hostFiles(), drives, upper + "\\PAF\\DATA\\"), root + "/PAF/Data/");
  EXPECT_EQ(hostPath(hostFiles(), drives, "\\"), "/");
  EXPECT_EQ(hostPath(hostFiles(), drives, doubled + "/PAF"), root + "/PAF");

  // The current directory belongs to the whole process, so it is put back at the end. The checks
  // between are EXPECT, not ASSERT, so a failed one does not skip that step.
  const fs::path before = fs::current_path();
  fs::current_path(root + "/PAF");
  EXPECT_EQ(hostPath(hostFiles(), drives, "DATA\\FAMILY.DAT"), "Data/family.dat");
  EXPECT_EQ(hostPath(hostFiles(), drives, "..\\PAF\\NOTES"), "../PAF/notes");
  EXPECT_EQ(hostPath(hostFiles(), drives, "."), ".");
  fs::current_path(before);
}

TEST_F(DosPathsTest, NothingIsCreated) {
  // The result is dropped because only the side effect matters. Looking for NEW is enough, since
  // SUB and FILE.DAT could not exist without it.
  hostPath(hostFiles(), drives, "C:\\NEW\\SUB\\FILE.DAT");
  EXPECT_FALSE(fs::exists(root + "/NEW"));
}

// The same rules on the memory file system: the spellings come from its listings.
TEST(DosPathsInMemory, TypedCaseIsMatchedAgainstTheListedEntries) {
  MemoryFileSystem files;
  files.putFile("/home/PAF/Data/family.dat", "x");
  files.makeDirectory("/home/mixed/aBC");
  files.makeDirectory("/home/mixed/Abc");
  DriveMap drives;
  drives.drives['C'] = "/home";
  EXPECT_EQ(hostPath(files, drives, "C:\\PAF\\DATA\\FAMILY.DAT"), "/home/PAF/Data/family.dat");
  EXPECT_EQ(hostPath(files, drives, "C:\\PAF\\DATA\\NEW.DAT"), "/home/PAF/Data/NEW.DAT");
  EXPECT_EQ(hostPath(files, drives, "C:\\NEW\\DATA\\"), "/home/NEW/DATA/");
  EXPECT_EQ(hostPath(files, drives, "C:\\MIXED\\ABC"), "/home/mixed/Abc");
  EXPECT_EQ(hostEntryPath(files, "/home/PAF/Data", "FAMILY.DAT"), "/home/PAF/Data/family.dat");
}

// A path there as written is taken without listing a directory; one that is not is matched in
// either case from its first component that is not there as written, each directory below it
// listed once.
struct ListingCase {
  const char* name;
  const char* typed;
  const char* expected;
  // Take "C:\\PAF\\DATA\\FAMILY.DAT": PAF is there as written, DATA needs a listing of /home/PAF
  // and FAMILY.DAT one of /home/PAF/Data, which makes 2. For "C:\\NEW\\DATA\\X" the listing of
  // /home has no NEW, so the rest keeps its typed spelling and the count stays at 1.
  int listings;
};

const ListingCase kListingCases[] = {
    {"ThereAsWritten", "C:\\PAF\\Data\\family.dat", "/home/PAF/Data/family.dat", 0},
    {"ADirectoryThereAsWritten", "C:\\PAF\\Data\\", "/home/PAF/Data/", 0},
    {"WithDotsThereAsWritten", "C:\\PAF\\.\\notes\\..\\Data", "/home/PAF/Data", 0},
    {"OnlyTheLastInAnotherCase", "C:\\PAF\\Data\\FAMILY.DAT", "/home/PAF/Data/family.dat", 1},
    {"FromTheSecondOn", "C:\\PAF\\DATA\\FAMILY.DAT", "/home/PAF/Data/family.dat", 2},
    {"AllInCapitals", "C:\\PAF\\DATA\\", "/home/PAF/Data/", 1},
    {"ExactWinsOverTheFirstInByteOrder", "C:\\mixed\\aBC", "/home/mixed/aBC", 0},
    {"MissingBelowAMissingOne", "C:\\NEW\\DATA\\X", "/home/NEW/DATA/X", 1},
};

class DosPathListings : public ::testing::TestWithParam<ListingCase> {};

TEST_P(DosPathListings, ListOnlyFromTheFirstComponentNotThereAsWritten) {
  MemoryFileSystem memory;
  memory.putFile("/home/PAF/Data/family.dat", "x");
  memory.makeDirectory("/home/PAF/notes");
  memory.makeDirectory("/home/mixed/aBC");
  memory.makeDirectory("/home/mixed/Abc");
  // The tree is built on the memory file system directly, so the count covers what hostPath asks
  // through this wrapper.
  testing::CountingFileSystem files(memory);
  DriveMap drives;
  drives.drives['C'] = "/home";
  EXPECT_EQ(hostPath(files, drives, GetParam().typed), GetParam().expected);
  EXPECT_EQ(files.listings(), GetParam().listings);
}

INSTANTIATE_TEST_SUITE_P(TypedPaths, DosPathListings, ::testing::ValuesIn(kListingCases),
                         [](const ::testing::TestParamInfo<ListingCase>& entry) { return entry.param.name; });

TEST(DriveMapping, DriveOptionSetsALetter) {
  DriveMap map = defaultDriveMap();
  EXPECT_TRUE(addDriveMapping(map, "a=/media/floppy"));
  EXPECT_TRUE(addDriveMapping(map, "D=/srv/paf/"));
  EXPECT_EQ(hostPath(hostFiles(), map, "A:\\FAMILY"), "/media/floppy/FAMILY");
  // The mapped directory already ends in a slash, and the typed backslash must not add a second
  // one.
  EXPECT_EQ(hostPath(hostFiles(), map, "d:\\"), "/srv/paf/");
  // Refused in turn: empty text, a letter alone, no directory after the sign, a digit as drive,
  // two letters, and a colon in place of the equals sign.
  for (const char* bad : {"", "A", "A=", "1=/tmp", "AB=/tmp", "A:/tmp"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(addDriveMapping(map, bad));
  }
}

TEST(DriveMapping, DriveCIsTheHomeDirectory) {
  const char* home = std::getenv("HOME");
  const DriveMap map = defaultDriveMap();
  // ASSERT stops the test here when C is absent, because at() below would throw.
  ASSERT_EQ(map.drives.count('C'), 1u);
  EXPECT_EQ(map.drives.at('C'), (home && *home) ? std::string(home) : std::string("/"));
  EXPECT_EQ(map.drives.count('A') + map.drives.count('B'), 0u);
}

}  // namespace
}  // namespace merlix
