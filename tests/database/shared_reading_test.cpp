// A reading shared between threads is made whole before they start, and reading through the
// handles of the threads changes nothing of it, even where a name link points past the end of
// a short NAME2.DAT into the page the reading holds.
#include "database/shared_reading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "database/database_reading.h"
#include "database/names.h"
#include "database/records.h"
#include "support/host_files.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

// A few names, and second given names that link to slots past the end of the file (9 records)
// but within its first 4 KiB page.
std::string pastTheEnd() {
  std::string text;
  for (int rin = 1; rin <= 240; ++rin)
    text += "person " + std::to_string(rin) + "\n name Given" + std::to_string(rin % 5) + " /Surname" +
            std::to_string(rin % 3) + "/\n sex M\n set given2 " + std::to_string(60 + rin % 120) + "\n";
  return text;
}

std::vector<std::string> namesOf(const Database& database) {
  std::vector<std::string> names;
  for (std::int32_t rin = 1; rin <= database.individualCount; ++rin) {
    const IndividualRecord record = readIndividual(database, rin);
    names.push_back(fullName(database, record) + "|" + lookUpName(database, record.given2));
  }
  return names;
}

TEST(SharedReading, ReadingThroughItsHandlesChangesNothing) {
  const testing::TempDatabase built(pastTheEnd());
  Database database = testing::hostDatabase(built.dir);
  readRecordCounts(database);
  ASSERT_LT(readLastRecordNumber(database, DatabaseFile::Names), 60);
  const std::vector<std::string> alone = namesOf(database);
  EXPECT_EQ(alone[0], "Given1 SURNAME1|");

  const SharedReading shared(database);
  ASSERT_TRUE(shared.whole());
  const NameTextSlot* table = heldNameTexts(database, true);
  ASSERT_NE(table, nullptr);
  const std::vector<NameTextSlot> before(table, table + kNameTextSlots);
  const std::size_t held = DatabaseReading(database).bytesHeld();

  std::vector<std::vector<std::string>> byThread(4);
  std::vector<std::thread> threads;
  for (std::vector<std::string>& names : byThread)
    threads.emplace_back([&database, &shared, &names] {
      Database handle = database;
      shared.share(handle);
      names = namesOf(handle);
    });
  for (std::thread& thread : threads) thread.join();
  for (const std::vector<std::string>& names : byThread) EXPECT_EQ(names, alone);
  EXPECT_EQ(namesOf(shared.handle()), alone);
  EXPECT_EQ(std::memcmp(before.data(), table, kNameTextSlots * sizeof(NameTextSlot)), 0)
      << "a read through a shared handle made a name text";
  EXPECT_EQ(DatabaseReading(database).bytesHeld(), held);
}

}  // namespace
}  // namespace merlix
