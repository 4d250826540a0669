// The check every written file passes: no way of naming a database file gets through, and a
// refused name leaves nothing behind.
#include "database/destination_guard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/configuration.h"
#include "support/host_files.h"
#include "support/memory_file_system.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

namespace fs = std::filesystem;
using testing::hostFiles;
using testing::TempDatabase;
using testing::TempDir;

// A database whose files are spelt in lower case, as copies from DOS disks often are.
struct LowerCaseDatabase {
  TempDatabase db{"person 1\n name A /B/\n"};
  LowerCaseDatabase() {
    for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"}) {
      std::string lower = name;
      // The cast comes first because tolower is undefined for a negative char.
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      fs::rename(db.dir + name, db.dir + lower);
    }
  }
  // Counts only the top level, and a link counts as an entry of its own, so any stray file made in
  // the directory changes the number.
  std::size_t entries() const {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(db.dir)) ++count;
    return count;
  }
};

TEST(DestinationGuard, NoSpellingPathOrLinkReachesADatabaseFile) {
  LowerCaseDatabase database;
  const std::string& dir = database.db.dir;
  // A second directory gives the links paths whose text says nothing of the database directory.
  TempDir elsewhere{"merlix-guard"};
  const std::string other = elsewhere.dir();
  // SUB has to exist for paths through SUB/.. to resolve, and it also shows that a database file
  // name one level down is allowed.
  fs::create_directory(dir + "SUB");
  fs::create_symlink(dir + "indiv2.dat", other + "link.txt");
  fs::create_symlink(dir + "NAME2.DAT", other + "dangling.txt");  // its target does not exist yet
  // Two links lead to a file that does not exist, so there is no final file to compare with and
  // the links themselves have to be followed.
  fs::create_symlink(other + "dangling.txt", other + "chain.txt");
  // A relative target counts from the directory of the link, not from the working directory.
  fs::create_symlink("marr2.dat", dir + "relative.lnk");
  // A hard link has no target path to follow, so it is recognised by being the same file as
  // notes2.dat. Creating it throws unless both directories are on one file system.
  fs::create_hard_link(dir + "notes2.dat", other + "hard.txt");
  fs::create_directory_symlink(dir, other + "dbdir");
  const struct {
    std::string path;
    bool refused;
  } cases[] = {
      {dir + "name2.dat", true},          {dir + "NAME2.DAT", true},  // not there: it would be made beside name2.dat
      {dir + "Marr2.Dat", true},          {dir + "SUB/../indiv2.dat", true}, {dir + "SUB/../INDIV2.DAT", true},
      {other + "dbdir/NOTES2.DAT", true}, {other + "link.txt", true},        {other + "dangling.txt", true},
      {other + "chain.txt", true},        {dir + "relative.lnk", true},      {other + "hard.txt", true},
      {dir + "PRINT.DAT", false},         {dir + "MERLIX.CFG", false},       {dir + "SUB/NAME2.DAT", false},
      {other + "NAME2.DAT", false},       {other + "new.txt", false},        {"/dev/null", false},
  };
  for (const auto& c : cases) {
    // The refusal quotes the path as it was given, not the file it resolves to.
    const std::optional<std::string> refusal = destinationRefusal(hostFiles(), dir, c.path);
    EXPECT_EQ(refusal.has_value(), c.refused) << c.path;
    if (refusal) {
      EXPECT_EQ(*refusal, c.path + ": is a database file");
    }
    // The throwing form must agree with the one that returns a text; errorOf gives 0 when nothing
    // is thrown.
    EXPECT_EQ(testing::errorOf([&] { guardDestination(hostFiles(), dir, c.path); }), c.refused ? kPermissionDenied : 0)
        << c.path;
  }
  // Nothing was made by asking: the database directory holds its four files, SUB and the link.
  EXPECT_EQ(database.entries(), 6u);
  // This holds only on a case-sensitive file system, since elsewhere NAME2.DAT would find
  // name2.dat.
  EXPECT_FALSE(fs::exists(dir + "NAME2.DAT"));
  // No database chosen yet: nothing to keep safe.
  EXPECT_FALSE(destinationRefusal(hostFiles(), "", dir + "name2.dat"));
}

TEST(DestinationGuard, TheDatabaseFormGuardsItsOwnDirectory) {
  // Stored names mix upper and lower case, and notes2.dat is not stored at all, yet its name is
  // refused like the others.
  MemoryFileSystem memory;
  memory.putFile("/db/NAME2.DAT", "n");
  memory.putFile("/db/indiv2.dat", "i");
  memory.makeDirectory("/out");
  const Database database = databaseAt(memory, "/db/");
  EXPECT_EQ(testing::errorOf([&] { guardDestination(database, "/db/name2.dat"); }), kPermissionDenied);
  EXPECT_EQ(testing::errorOf([&] { guardDestination(database, "/db/./INDIV2.DAT"); }), kPermissionDenied);
  EXPECT_EQ(testing::errorOf([&] { guardDestination(database, "/db//notes2.dat"); }), kPermissionDenied);
  EXPECT_EQ(testing::errorOf([&] { guardDestination(database, "/db/PRINT.DAT"); }), 0);
  EXPECT_EQ(testing::errorOf([&] { guardDestination(database, "/out/NAME2.DAT"); }), 0);
  // A default Database names no directory, so even the path of a real database file passes.
  EXPECT_EQ(testing::errorOf([&] { guardDestination(Database{}, "/db/NAME2.DAT"); }), 0);
}

TEST(DestinationGuard, MERLIXCFGStandingForADatabaseFileIsNotSaved) {
  TempDatabase db{"person 1\n name A /B/\n"};
  // The configuration has an allowed name, but writing through this link would overwrite the
  // individuals.
  fs::create_symlink(db.dir + "INDIV2.DAT", db.dir + "MERLIX.CFG");
  const std::string individuals = db.readFile("INDIV2.DAT");
  EXPECT_EQ(testing::errorOf([&] { saveConfiguration(hostFiles(), db.dir, PrinterSettings{}); }), kPermissionDenied);
  EXPECT_EQ(db.readFile("INDIV2.DAT"), individuals);
  // Unchanged data is not enough: a save that replaced the link with a new file would also leave
  // INDIV2.DAT intact.
  EXPECT_TRUE(fs::is_symlink(db.dir + "MERLIX.CFG"));
}

}  // namespace
}  // namespace merlix
