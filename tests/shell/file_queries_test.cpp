/*
 * Asks directoryExists and fileExists about DOS paths against a small tree in a scratch directory.
 * SetUp builds the tree and maps drive letters onto it through drives, and the table tests compare
 * the answers for short, mixed-case and wildcard paths. Two tests give names without a drive,
 * which depend on the current directory of the whole process, so they change it and put it back.
 * The last one takes away the rights to a directory and expects a plain false.
 */
#include "shell/file_queries.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/host_files.h"
#include "support/temp_dir.h"

namespace merlix {
namespace {

namespace fs = std::filesystem;
using merlix::testing::hostFiles;

// C: is root, holding PAF/DATA/ with NAME2.DAT, a hidden file, a read-only file, a
// subdirectory SUB.DAT, and a plain file PLAIN at the top.
class FileQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = scratch.path().string();
    // A directory with the extension of a data file: *.DAT now meets both kinds, and each query
    // must pick out its own.
    fs::create_directories(root + "/PAF/DATA/SUB.DAT");
    std::ofstream(root + "/PAF/DATA/NAME2.DAT") << "x";
    std::ofstream(root + "/PAF/DATA/.hidden") << "x";
    std::ofstream(root + "/PAF/DATA/locked.cfg") << "x";
    fs::permissions(root + "/PAF/DATA/locked.cfg", fs::perms::owner_read);
    std::ofstream(root + "/PLAIN") << "x";
    drives.drives['C'] = root;
    // D: is mapped but leads nowhere, which is a different case from A:, which has no mapping at
    // all.
    drives.drives['D'] = root + "/nowhere";
  }
  testing::TempDir scratch{"merlix-queries"};
  std::string root;
  DriveMap drives;
};

TEST_F(FileQueriesTest, DirectoryExists) {
  struct Case {
    const char* path;
    bool expected;
  };
  // "C:x" is true because the drive alone decides so short a path. For longer ones the case of
  // letters and the kind of slash do not matter, and a wildcard is true as soon as one directory
  // matches: D* finds DATA, while N* meets just the file NAME2.DAT.
  const Case cases[] = {
      {"", false},
      {"\\", true},  // the current drive's root
      {"C:\\", true},
      {"C:", true},
      {"C:x", true},  // the third character is not looked at
      {"c:\\", true},
      {"A:\\", false},  // not mapped
      {"B:", false},
      {"D:\\", false},  // mapped to a directory that is not there
      {"C:\\PAF\\DATA\\", true},
      {"C:\\PAF\\DATA", true},
      {"c:\\paf\\data", true},
      {"C:/PAF/DATA/", true},
      {"C:\\PAF\\DATA\\SUB.DAT", true},
      {"C:\\PAF\\DATA\\NAME2.DAT", false},  // a plain file
      {"C:\\PLAIN\\", false},
      {"C:\\PAF\\MISSING", false},
      {"C:\\PAF\\D*", true},
      {"C:\\PAF\\DATA\\*.DAT", true},  // SUB.DAT; the file NAME2.DAT is passed over
      {"C:\\PAF\\DATA\\N*", false},
      {"Q:\\PAF", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(directoryExists(hostFiles(), drives, c.path), c.expected);
  }
}

TEST_F(FileQueriesTest, FileExists) {
  struct Case {
    const char* path;
    bool expected;
  };
  // Hidden and read-only files count like others. A path that ends in a backslash names a
  // directory and is false here, even though DATA holds files.
  const Case cases[] = {
      {"", false},
      {"C:\\PAF\\DATA\\NAME2.DAT", true},
      {"c:\\paf\\data\\name2.dat", true},
      {"C:\\PAF\\DATA\\.HIDDEN", true},
      {"C:\\PAF\\DATA\\LOCKED.CFG", true},
      {"C:\\PAF\\DATA\\SUB.DAT", false},  // a directory
      {"C:\\PAF\\DATA", false},
      {"C:\\PAF\\DATA\\", false},
      {"C:\\PAF\\DATA\\MERLIX.CFG", false},
      {"C:\\PAF\\DATA\\*.DAT", true},
      {"C:\\PAF\\DATA\\NAME?.DAT", true},
      {"C:\\PAF\\DATA\\NAME?.CFG", false},
      {"C:\\PAF\\DATA\\*.*", true},
      {"C:\\PAF\\DATA\\.*", true},       // only the hidden file
      {"C:\\PAF\\DATA\\S*", false},      // only the directory
      {"C:\\PAF\\*\\NAME2.DAT", false},  // wildcards only in the last component
      {"C:\\PLAIN", true},
      {"A:\\NAME2.DAT", false},
      {"C:", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(fileExists(hostFiles(), drives, c.path), c.expected);
  }
}

TEST_F(FileQueriesTest, RelativeNamesAreLookedUpInTheCurrentDirectory) {
  // The expectations below are EXPECT and not ASSERT, so a failed one still lets the test reach
  // the line that restores this directory for the tests after it.
  const fs::path before = fs::current_path();
  fs::current_path(root + "/PAF");
  EXPECT_TRUE(fileExists(hostFiles(), drives, "DATA\\NAME2.DAT"));
  EXPECT_TRUE(directoryExists(hostFiles(), drives, "DATA\\"));
  // The file lies in DATA, one level below the current directory, and subdirectories are not
  // searched.
  EXPECT_FALSE(fileExists(hostFiles(), drives, "NAME2.DAT"));
  fs::current_path(before);
}

TEST_F(FileQueriesTest, WildcardsWithoutADirectoryMatchInTheCurrentDirectory) {
  fs::create_directory(root + "/PAF/db1");
  std::ofstream(root + "/PAF/notes.txt") << "x";
  struct Case {
    const char* path;
    bool file;  // fileExists, else directoryExists
    bool expected;
  };
  // The current directory holds DATA, db1 and notes.txt. "*.dat" is false since NAME2.DAT lies a
  // level deeper, and "db?" is asked both ways because db1 is a directory: no as a file, yes as a
  // directory.
  const Case cases[] = {
      {"*.txt", true, true}, {"NOTES.TX?", true, true},   {"*", true, true},    {"*.dat", true, false},
      {"db?", true, false},  {"db?", false, true},        {"DB*", false, true}, {"db?\\", false, true},
      {"x?", false, false},  {"notes.tx?", false, false},
  };
  const fs::path before = fs::current_path();
  fs::current_path(root + "/PAF");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.file ? fileExists(hostFiles(), drives, c.path) : directoryExists(hostFiles(), drives, c.path),
              c.expected);
  }
  fs::current_path(before);
}

TEST_F(FileQueriesTest, AnUnreadableDirectoryIsQuietlyAbsent) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  // Without these rights the directory can be neither searched for a known name nor listed for a
  // wildcard; the two queries below take one way each.
  fs::permissions(root + "/PAF/DATA", fs::perms::none);
  EXPECT_FALSE(fileExists(hostFiles(), drives, "C:\\PAF\\DATA\\NAME2.DAT"));
  EXPECT_FALSE(fileExists(hostFiles(), drives, "C:\\PAF\\DATA\\*.DAT"));
  // Gives the rights back, since the contents could not be listed or removed without them.
  fs::permissions(root + "/PAF/DATA", fs::perms::owner_all);
}

}  // namespace
}  // namespace merlix
