// The search conditions tested on the record bytes in place give what matchesCriteria gives
// on the decoded record, field by field, and find the same records in a block.
#include "search/record_conditions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "database/records.h"
#include "search/search_scan.h"
#include "support/criteria_match.h"

namespace merlix {
namespace {

using Slot = std::array<std::uint8_t, kIndividualLength>;

// Only a few byte values, so that conditions taken at random often hold.
Slot randomSlot(std::mt19937& random) {
  // 0x7F, 0x80 and 0xFF put many two-byte numbers at or near the limits of the signed range, where
  // a wrong reading would show.
  static constexpr std::uint8_t kBytes[] = {0, 1, 0x7F, 0x80, 0xFF, 'M', 'F', 'D'};
  Slot slot{};
  for (std::uint8_t& byte : slot) byte = kBytes[random() % std::size(kBytes)];
  return slot;
}

// A condition on one field: the record's own value, another value, or one no field can hold.
SearchCriteria randomCriteria(std::mt19937& random, const IndividualRecord& record) {
  SearchCriteria criteria;
  // One to four draws, but the same field can come up twice. A later draw overwrites only what it
  // sets, so a field can end up with both a number and a list, and both matchers must agree on
  // that too.
  const int count = 1 + static_cast<int>(random() % 4);
  for (int n = 0; n < count; ++n) {
    const int index = static_cast<int>(random() % kSearchFieldCount);
    SearchField& field = criteria.fields[static_cast<std::size_t>(index)];
    // Two draws in three take the record's own value, otherwise several conditions would seldom
    // hold together.
    const bool own = random() % 3 != 0;
    if (index == search_field::kSex) {
      field.sex = std::string(1, own ? record.sex : "MFD\x7f"[random() % 4]);
    } else if (kFormFields[static_cast<std::size_t>(index)].kind == FieldKind::Date) {
      // Each event takes a run of kEventStride fields, and kinds count from 1, so the first run
      // gives kind 1.
      const int kind = 1 + (index - search_field::kFirstEvent) / search_field::kEventStride;
      field.date =
          own ? eventEntry(record, kind).date : EventDate{0x76, 0x20, 0xB2, static_cast<std::uint8_t>(random() % 2)};
    } else {
      std::int32_t stored = 0;
      switch (index) {
        case search_field::kSurname: stored = record.surname; break;
        case search_field::kGiven1: stored = record.given1; break;
        case search_field::kGiven2: stored = record.given2; break;
        case search_field::kGiven3: stored = record.given3; break;
        case search_field::kTitle: stored = record.title; break;
        default: {
          const int kind = 1 + (index - search_field::kFirstEvent) / search_field::kEventStride;
          // Part 0 of the run would be the date, which the branch above handles. Parts 1 to 4 are
          // the places, hence the index part - 1.
          const int part = (index - search_field::kFirstEvent) % search_field::kEventStride;
          const EventEntry& entry = eventEntry(record, kind);
          stored =
              std::array{entry.place1, entry.place2, entry.place3, entry.place4}[static_cast<std::size_t>(part - 1)];
        }
      }
      // 65535, 70000 and -70000 lie outside the signed 16-bit range, so no stored field can equal
      // them.
      static constexpr std::int32_t kOthers[] = {1, -1, 127, 32767, -32768, 65535, 70000, -70000};
      field.number = own ? stored : kOthers[random() % std::size(kOthers)];
      // Sometimes several numbers, as a pattern gives, with or without the stored one.
      if (random() % 4 == 0) {
        // The number is copied into the list before it is set to 0. The list is then sorted and
        // may hold duplicates, for example 1, 1, 2.
        field.numbers = {field.number, kOthers[random() % std::size(kOthers)], 2};
        field.number = 0;
        std::sort(field.numbers.begin(), field.numbers.end());
      }
    }
  }
  return criteria;
}

TEST(RecordConditions, InPlaceTestsAgreeWithTheDecodedRecord) {
  // A fixed seed gives the same trials on each run, so a reported trial number can be reproduced.
  std::mt19937 random(12);
  int matched = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    const Slot slot = randomSlot(random);
    const IndividualRecord record = decodeIndividual(slot);
    const SearchCriteria criteria = randomCriteria(random, record);
    const bool expected = testing::matchesCriteria(criteria, record);
    ASSERT_EQ(meetsConditions(recordConditions(criteria), slot), expected) << "trial " << trial;
    matched += expected;
  }
  // Without these bounds the test could pass on trials that nearly all miss or nearly all match,
  // where agreement proves little.
  EXPECT_GT(matched, 2000) << "the trials test matches as well as misses";
  EXPECT_LT(matched, 18000);
}

// The scan's walk over a block agrees with the decoded records whatever condition leads: the
// sex, a number, a date, a pattern's numbers.
TEST(RecordConditions, NextMatchAgreesWithTheDecodedRecordsForEveryKindOfCondition) {
  std::mt19937 random(31);
  std::size_t matched = 0;
  for (int trial = 0; trial < 2000; ++trial) {
    // Twelve slots lie back to back, so a record's index in the block is also its index among the
    // decoded records.
    std::vector<std::uint8_t> block;
    std::vector<IndividualRecord> records;
    for (int i = 0; i < 12; ++i) {
      const Slot slot = randomSlot(random);
      block.insert(block.end(), slot.begin(), slot.end());
      records.push_back(decodeIndividual(slot));
    }
    // The criteria come from one of the twelve records, which makes a match somewhere in the block
    // likely.
    const SearchCriteria criteria = randomCriteria(random, records[random() % records.size()]);
    std::vector<std::size_t> expected;
    for (std::size_t i = 0; i < records.size(); ++i)
      if (testing::matchesCriteria(criteria, records[i])) expected.push_back(i);
    const RecordConditions conditions = recordConditions(criteria);
    std::vector<std::size_t> found;
    // Each call starts one past the last match, or the same record would be found again. After a
    // match at index 11 the start is 12, the end of the block, and the result must then stop the
    // loop.
    for (std::size_t i = nextMatch(conditions, block, 0); i < records.size(); i = nextMatch(conditions, block, i + 1))
      found.push_back(i);
    ASSERT_EQ(found, expected) << "trial " << trial;
    matched += found.size();
  }
  EXPECT_GT(matched, 500u) << "the trials find records as well as pass them by";
}

TEST(RecordConditions, NumbersAreComparedAsTheSigned16BitFieldsRead) {
  Slot slot{};
  slot[0] = 0xFF;  // surname FF FF reads as -1
  slot[1] = 0xFF;
  slot[2] = 0xFF;  // given1 FF 7F reads as 32767
  slot[3] = 0x7F;
  // The refused numbers share their low 16 bits with the stored field: 65535 with -1, 32767 +
  // 65536 with 32767, and -65536 with 0. Cutting the wanted number to 16 bits would wrongly match
  // them.
  struct Case {
    int field;
    std::int32_t number;
    bool matches;
  } cases[] = {
      {search_field::kSurname, -1, true},     {search_field::kSurname, 65535, false},
      {search_field::kGiven1, 32767, true},   {search_field::kGiven1, 32767 + 65536, false},
      {search_field::kGiven2, -65536, false}, {search_field::kTitle, 0, true},
  };
  for (const Case& c : cases) {
    SearchCriteria criteria;
    criteria.fields[static_cast<std::size_t>(c.field)].number = c.number;
    EXPECT_EQ(meetsConditions(recordConditions(criteria), slot), c.matches) << c.field << " " << c.number;
    EXPECT_EQ(testing::matchesCriteria(criteria, decodeIndividual(slot)), c.matches) << c.field << " " << c.number;
  }
}

TEST(RecordConditions, NextMatchFindsTheMatchingRecordsOfABlockInOrder) {
  std::mt19937 random(5);
  std::vector<std::uint8_t> block;
  std::vector<std::size_t> expected;
  SearchCriteria criteria;
  criteria.fields[search_field::kSex].sex = std::string(1, 'M');
  criteria.fields[search_field::eventPlace(kBurial, 4)].number = 0x7F;
  const RecordConditions conditions = recordConditions(criteria);
  for (std::size_t i = 0; i < 500; ++i) {
    Slot slot = randomSlot(random);
    // About a quarter of the slots are made to match, since random bytes alone would seldom meet
    // both conditions.
    if (random() % 4 == 0) {
      slot[10] = 'M';
      // Events start at byte 11 with 12 bytes each, and burial is the fourth, so its fourth place
      // is at bytes 57 and 58. The low byte comes first: 7F 00 reads as 127.
      slot[11 + 3 * 12 + 10] = 0x7F;
      slot[11 + 3 * 12 + 11] = 0;
    }
    if (testing::matchesCriteria(criteria, decodeIndividual(slot))) expected.push_back(i);
    block.insert(block.end(), slot.begin(), slot.end());
  }
  ASSERT_GT(expected.size(), 50u);
  std::vector<std::size_t> found;
  for (std::size_t i = nextMatch(conditions, block, 0); i < 500; i = nextMatch(conditions, block, i + 1))
    found.push_back(i);
  EXPECT_EQ(found, expected);

  SearchCriteria impossible;
  // 40000 is above 32767, so no record can match and the result is the number of records in the
  // block.
  impossible.fields[search_field::kSurname].number = 40000;
  EXPECT_EQ(nextMatch(recordConditions(impossible), block, 0), 500u);
  EXPECT_EQ(nextMatch(recordConditions(SearchCriteria{}), block, 7), 7u) << "no condition: every record";
}

}  // namespace
}  // namespace merlix
