// One operation, one reading of each database file: what a DatabaseReading holds, for how
// long, and that what it serves is what the files hold.
#include "database/database_reading.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "database/database_file_access.h"
#include "database/names.h"
#include "database/records.h"
#include "database/shared_reading.h"
#include "platform/error.h"
#include "search/search_scan.h"
#include "support/counting_files.h"
#include "support/fixed_clock.h"
#include "support/host_files.h"
#include "support/memory_file_system.h"
#include "support/memory_terminal.h"
#include "support/temp_database.h"
#include "worksheet/worksheet.h"

namespace merlix {
namespace {

using testing::CountingFileSystem;
using testing::errorOf;
using testing::TempDatabase;

const FixedClock kClock{CalendarDate{1995, 3, 5}};

// A man with parents, two children, one of them married with a child, and notes.
const char* const kFamily = R"(
person 1
  name Adam /Lee/
  sex M
  birth 1 MAY 1850 @ Ayton, Berks
  note The first line.
  note The second line.
person 2
  name Bea /Moss/
person 3
  name Carl /Lee/
  sex M
person 4
  name Dora /Lee/
person 5
  name Emil /Lee/
  sex M
person 6
  name Fay /Hall/
person 7
  name Gus /Lee/
  sex M
family 1
  husband 5
  wife 6
  children 1
family 2
  husband 1
  wife 2
  children 3 4
family 3
  husband 3
  children 7
)";

constexpr std::array<const char*, 4> kFiles{"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"};

WorksheetSettings fileSettings() {
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::File;
  settings.printer.printNotes = true;
  return settings;
}

// The opens of each database file so far, by name.
std::map<std::string, int> opensOf(const CountingFileSystem& counting) {
  std::map<std::string, int> opens;
  for (const char* name : kFiles) opens[name] = counting.opensOf(name);
  return opens;
}

std::string worksheetOf(const Database& database, std::int32_t rin) {
  std::ostringstream stream;
  IndividualRecord individual;
  MarriageRecord marriage;
  writeWorksheet(database, rin, individual, marriage, fileSettings(),
                 WorksheetDevices{.clock = kClock, .fileStream = &stream});
  return stream.str();
}

// The built family in a file system held in memory, where a test can change its files.
struct MemoryFamily {
  MemoryFileSystem files;
  Database database;

  MemoryFamily() {
    const TempDatabase built(kFamily);
    for (const char* name : kFiles) files.putFile(std::string("/db/") + name, built.readFile(name));
    database = databaseAt(files, "/db/");
    readRecordCounts(database);
  }
  // Writes the surname text Lee over the same number of bytes.
  void renameLee(const std::string& to) {
    std::string names = *files.fileBytes("/db/NAME2.DAT");
    const std::size_t at = names.find("Lee");
    ASSERT_NE(at, std::string::npos);
    names.replace(at, 3, to);
    files.putFile("/db/NAME2.DAT", names);
  }
};

TEST(DatabaseReading, AWorksheetOpensEachFileOnce) {
  const TempDatabase built(kFamily);
  CountingFileSystem counting(testing::hostFiles());
  Database database = databaseAt(counting, built.dir);
  readRecordCounts(database);
  const std::map<std::string, int> before = opensOf(counting);
  const std::string sheet = worksheetOf(database, 1);
  ASSERT_NE(sheet.find("Child: (M) Carl LEE"), std::string::npos) << sheet;
  ASSERT_NE(sheet.find("The second line."), std::string::npos) << sheet;
  for (const char* name : kFiles) EXPECT_EQ(counting.opensOf(name) - before.at(name), 1) << name;
}

TEST(DatabaseReading, TheNextOperationReadsTheFilesAfresh) {
  MemoryFamily family;
  EXPECT_NE(worksheetOf(family.database, 1).find("Adam LEE"), std::string::npos);
  family.renameLee("Lea");
  EXPECT_NE(worksheetOf(family.database, 1).find("Adam LEA"), std::string::npos);
}

TEST(DatabaseReading, WithinOneReadingTheFileAsFirstReadIsServedUntilItIsReleased) {
  MemoryFamily family;
  DatabaseReading reading(family.database);
  const IndividualRecord adam = readIndividual(family.database, 1);
  EXPECT_EQ(fullName(family.database, adam), "Adam LEE");
  family.renameLee("Lea");
  EXPECT_EQ(fullName(family.database, adam), "Adam LEE");
  reading.release();
  EXPECT_EQ(reading.bytesHeld(), 0u);
  EXPECT_EQ(fullName(family.database, adam), "Adam LEA");
}

TEST(DatabaseReading, NothingIsHeldOnceTheReadingEnds) {
  MemoryFamily family;
  {
    DatabaseReading reading(family.database);
    readIndividual(family.database, 1);
    lookUpName(family.database, 1);
    EXPECT_GT(reading.bytesHeld(), 0u);
  }
  EXPECT_EQ(family.database.reading.held, nullptr);
  family.renameLee("Lea");
  EXPECT_EQ(fullName(family.database, readIndividual(family.database, 1)), "Adam LEA");
}

TEST(DatabaseReading, AReadingOpenedInsideAnotherJoinsIt) {
  const TempDatabase built(kFamily);
  CountingFileSystem counting(testing::hostFiles());
  Database database = databaseAt(counting, built.dir);
  readRecordCounts(database);
  const std::map<std::string, int> before = opensOf(counting);
  DatabaseReading outer(database);
  worksheetOf(database, 1);
  worksheetOf(database, 3);
  {
    DatabaseReading inner(database);
    readIndividual(database, 2);
  }
  readIndividual(database, 4);
  for (const char* name : kFiles) EXPECT_EQ(counting.opensOf(name) - before.at(name), 1) << name;
}

TEST(DatabaseReading, ACopyOfTheHandleReadsTheFilesItself) {
  MemoryFamily family;
  DatabaseReading reading(family.database);
  readIndividual(family.database, 1);
  const Database copy = family.database;
  EXPECT_EQ(copy.reading.held, nullptr);
  family.renameLee("Lea");
  EXPECT_EQ(lookUpName(copy, readIndividual(copy, 1).surname), "Lea");
}

// Every read a reading serves gives the bytes and the count that reading the file gives.
TEST(DatabaseReading, ServesTheBytesOfTheFile) {
  const TempDatabase built(kFamily);
  const Database database = testing::hostDatabase(built.dir);
  for (std::size_t file = 0; file < kFiles.size(); ++file) {
    const auto which = static_cast<DatabaseFile>(file);
    const std::int64_t size = databaseFileSize(database, which);
    struct Read {
      std::int64_t offset;
      std::size_t length;
    };
    const Read reads[] = {{0, 21}, {size / 2, 92}, {size - 21, 21}, {size - 10, 28}, {size, 256}, {size + 5000, 92}};
    for (const Read& read : reads) {
      std::vector<std::uint8_t> alone(read.length, 0xAA);
      std::vector<std::uint8_t> held(read.length, 0x55);
      const std::size_t fromFile = readSlot(database, which, read.offset, alone);
      std::size_t fromReading = 0;
      {
        const DatabaseReading reading(database);
        fromReading = readSlot(database, which, read.offset, held);
      }
      EXPECT_EQ(fromReading, fromFile) << kFiles[file] << " at " << read.offset;
      EXPECT_EQ(held, alone) << kFiles[file] << " at " << read.offset;
    }
    const DatabaseReading reading(database);
    EXPECT_EQ(databaseFileSize(database, which), size) << kFiles[file];
  }
}

// A missing or unreadable file fails a read within a reading as it fails without one, at the
// first read that needs it and again at every read after it.
TEST(DatabaseReading, AFileThatCannotBeReadFailsEveryReadAsWithoutAReading) {
  struct Case {
    const char* name;
    void (*damage)(const std::string& dir);
  };
  const Case cases[] = {
      {"missing", [](const std::string& dir) { std::filesystem::remove(dir + "INDIV2.DAT"); }},
      {"a directory",
       [](const std::string& dir) {
         std::filesystem::remove(dir + "INDIV2.DAT");
         std::filesystem::create_directory(dir + "INDIV2.DAT");
       }},
  };
  for (const Case& c : cases) {
    const TempDatabase built(kFamily);
    c.damage(built.dir);
    const Database database = testing::hostDatabase(built.dir);
    const int alone = errorOf([&] { readIndividual(database, 1); });
    ASSERT_NE(alone, 0) << c.name;
    const DatabaseReading reading(database);
    EXPECT_FALSE(lookUpName(database, 1).empty()) << c.name;  // the other files read on
    EXPECT_EQ(errorOf([&] { readIndividual(database, 1); }), alone) << c.name;
    EXPECT_EQ(errorOf([&] { readIndividual(database, 2); }), alone) << c.name;
    EXPECT_EQ(errorOf([&] { readLastRecordNumber(database, DatabaseFile::Individuals); }), errorOf([&] {
                const Database fresh = testing::hostDatabase(built.dir);
                readLastRecordNumber(fresh, DatabaseFile::Individuals);
              }))
        << c.name;
  }
}

// A sparse INDIV2.DAT of 2 GiB: the reading holds the slots a link can name, and reads the
// rest where it lies.
TEST(DatabaseReading, AHugeFileIsNotHeldWhole) {
  const TempDatabase built(kFamily);
  const std::string path = built.dir + "INDIV2.DAT";
  std::string far = built.readFile("INDIV2.DAT").substr(std::size_t{kIndividualLength} * 3, kIndividualLength);  // Carl
  const std::int64_t farRin = 1'000'000;
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(farRin * kIndividualLength);
    file.write(far.data(), static_cast<std::streamsize>(far.size()));
  }
  std::filesystem::resize_file(path, std::uintmax_t{2} << 30);
  const Database database = testing::hostDatabase(built.dir);
  const DatabaseReading reading(database);
  EXPECT_EQ(fullName(database, readIndividual(database, 1)), "Adam LEE");
  EXPECT_EQ(fullName(database, readIndividual(database, farRin)), "Carl LEE");
  EXPECT_EQ(readIndividual(database, 20'000'000).surname, 0);
  EXPECT_EQ(databaseFileSize(database, DatabaseFile::Individuals), std::int64_t{2} << 30);
  // No more than every slot of 2-byte links in each of the files.
  EXPECT_LE(reading.bytesHeld(), std::size_t{32768} * (kIndividualLength + kNameLength));
}

TEST(DatabaseReading, TheScanOpensTheIndividualsOnceAndAgainAfterEachAnswer) {
  const TempDatabase built(kFamily);
  struct Case {
    const char* sex;
    int offers;
  };
  for (const Case& c : {Case{"X", 0}, Case{"M", 4}}) {
    CountingFileSystem counting(testing::hostFiles());
    const Database database = databaseAt(counting, built.dir);
    MemoryTerminal terminal;
    for (int i = 0; i < c.offers; ++i) {
      terminal.press('N');
      terminal.press('Y');
    }
    Console console{TextScreen{}, terminal};
    SearchCriteria criteria;
    criteria.fields[search_field::kSex].sex = c.sex;
    IndividualRecord record;
    EXPECT_EQ(scanIndividuals(database, console, kNormalColours, kAlertColours, criteria, record), 0) << c.sex;
    EXPECT_TRUE(terminal.keys.empty()) << c.sex;
    // Nothing is held while the user answers: the file is read again after each answer.
    EXPECT_EQ(counting.opensOf("INDIV2.DAT"), 1 + c.offers) << c.sex;
    EXPECT_EQ(database.reading.held, nullptr);
  }
}

// kFamily with 1,193 more people, each with a surname of their own, and a third child of Adam
// and Bea, RIN 1200, far out in INDIV2.DAT: files of many pages, of which Adam's worksheet
// needs few.
std::string largeFamily() {
  std::string text = kFamily;
  text.replace(text.find("children 3 4"), 12, "children 3 4 1200");
  for (int rin = 8; rin < 1200; ++rin)
    text += "person " + std::to_string(rin) + "\n  name Filler /F" + std::to_string(rin) + "/\n";
  return text + "person 1200\n  name Zed /F650Zed/\n  sex M\n";
}

TEST(DatabaseReading, AWorksheetReadsOnlyThePagesItNeeds) {
  const TempDatabase built(largeFamily());
  CountingFileSystem counting(testing::hostFiles());
  Database database = databaseAt(counting, built.dir);
  readRecordCounts(database);
  const std::string sheet = worksheetOf(database, 1);
  ASSERT_NE(sheet.find("Zed F650ZED"), std::string::npos) << sheet;
  // RINs 0 to 44 on the first page, RIN 1200 on the 27th.
  EXPECT_LE(counting.bytesReadOf("INDIV2.DAT"), 2 * 4096 + 21);  // + the header read of the counts
  EXPECT_LT(counting.bytesReadOf("NAME2.DAT"), static_cast<std::int64_t>(built.readFile("NAME2.DAT").size()));
  EXPECT_GT(built.readFile("INDIV2.DAT").size(), std::size_t{100'000});
}

// Another program cuts the files short in the middle of a reading: what was read stays as it
// was read, and the rest reads as a short file does.
TEST(DatabaseReading, FilesCutShortWhileTheyAreReadReadAsShortFiles) {
  const TempDatabase built(largeFamily());
  const Database database = testing::hostDatabase(built.dir);
  const std::int32_t zedSurname = readIndividual(database, 1200).surname;
  const std::string zedName = lookUpName(database, zedSurname);
  ASSERT_EQ(zedName, "F650Zed");
  ASSERT_GT(zedSurname * kNameLength, 4096) << "the test wants the name on a later page";

  const DatabaseReading reading(database);
  const IndividualRecord adam = readIndividual(database, 1);
  EXPECT_EQ(fullName(database, adam), "Adam LEE");
  for (const char* name : {"INDIV2.DAT", "NAME2.DAT", "MARR2.DAT"}) std::filesystem::resize_file(built.dir + name, 10);
  EXPECT_EQ(fullName(database, readIndividual(database, 1)), "Adam LEE");
  EXPECT_EQ(readLastRecordNumber(database, DatabaseFile::Individuals), 1200);
  EXPECT_EQ(readIndividual(database, 1200).surname, 0);
  EXPECT_EQ(lookUpName(database, zedSurname), "");
  EXPECT_EQ(errorOf([&] { readLastRecordNumber(database, DatabaseFile::Marriages); }), kInputPastEnd);
}

// The same, from the file system, at the first read of INDIV2.DAT past its first page, in the
// middle of a worksheet.
TEST(DatabaseReading, AWorksheetWhoseFilesAreCutShortOnTheWayEndsNormally) {
  const TempDatabase built(largeFamily());
  CountingFileSystem counting(testing::hostFiles());
  bool cut = false;
  counting.beforeRead = [&](const std::string& name, std::int64_t offset, std::size_t) {
    if (cut || name != "INDIV2.DAT" || offset < 4096) return;
    cut = true;
    for (const char* file : {"INDIV2.DAT", "NAME2.DAT"}) std::filesystem::resize_file(built.dir + file, 0);
  };
  Database database = databaseAt(counting, built.dir);
  readRecordCounts(database);
  const std::string sheet = worksheetOf(database, 1);
  EXPECT_TRUE(cut);
  EXPECT_NE(sheet.find("Adam LEE"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("Child: (M) Carl LEE"), std::string::npos) << sheet;
  EXPECT_EQ(sheet.find("Zed"), std::string::npos) << sheet;
}

// A reading held whole serves handles of other threads with the files as they were read once,
// and reading through it changes nothing, so that they can read at the same time.
TEST(DatabaseReading, AReadingHeldWholeServesHandlesOfOtherThreads) {
  const TempDatabase built(largeFamily());
  CountingFileSystem counting(testing::hostFiles());
  Database database = databaseAt(counting, built.dir);
  readRecordCounts(database);
  std::vector<std::string> alone;
  for (std::int32_t rin = 1; rin <= 1200; rin += 100) alone.push_back(worksheetOf(database, rin));

  std::vector<int> opensBefore;
  for (const char* name : kFiles) opensBefore.push_back(counting.opensOf(name));
  DatabaseReading reading(database);
  const SharedReading shared(database);
  ASSERT_TRUE(shared.whole());
  const std::size_t held = reading.bytesHeld();
  for (const char* file : {"INDIV2.DAT", "NAME2.DAT"}) std::filesystem::resize_file(built.dir + file, 0);
  std::vector<std::vector<std::string>> byThread(4);
  std::vector<std::thread> threads;
  for (std::vector<std::string>& sheets : byThread)
    threads.emplace_back([&database, &shared, &sheets] {
      Database handle = database;
      shared.share(handle);
      for (std::int32_t rin = 1; rin <= 1200; rin += 100) sheets.push_back(worksheetOf(handle, rin));
    });
  for (std::thread& thread : threads) thread.join();
  for (const std::vector<std::string>& sheets : byThread) EXPECT_EQ(sheets, alone);
  EXPECT_EQ(reading.bytesHeld(), held);
  for (std::size_t file = 0; file < kFiles.size(); ++file)
    EXPECT_EQ(counting.opensOf(kFiles[file]), opensBefore[file] + 1) << kFiles[file];
}

// A file that cannot be opened does not keep a reading from being held whole: each read of it
// fails as without a reading. One whose pages cannot be read does: its reads are tried again.
TEST(DatabaseReading, OnlyAFileThatCannotBeReadKeepsAReadingFromBeingHeldWhole) {
  const TempDatabase built(kFamily);
  std::filesystem::remove(built.dir + "NOTES2.DAT");
  {
    const Database database = testing::hostDatabase(built.dir);
    const int alone = errorOf([&] { readLastRecordNumber(database, DatabaseFile::Notes); });
    ASSERT_NE(alone, 0);
    DatabaseReading reading(database);
    EXPECT_TRUE(reading.holdWhole());
    EXPECT_EQ(errorOf([&] { readLastRecordNumber(database, DatabaseFile::Notes); }), alone);
    EXPECT_EQ(fullName(database, readIndividual(database, 1)), "Adam LEE");
  }
  CountingFileSystem counting(testing::hostFiles());
  bool failing = true;
  counting.beforeRead = [&](const std::string& name, std::int64_t, std::size_t) {
    if (failing && name == "MARR2.DAT") fail(kDeviceIoError, "MARR2.DAT: cannot be read");
  };
  const Database database = databaseAt(counting, built.dir);
  DatabaseReading reading(database);
  EXPECT_FALSE(reading.holdWhole());
  failing = false;
  EXPECT_EQ(readMarriage(database, 1).husband, 5);
}

}  // namespace
}  // namespace merlix
