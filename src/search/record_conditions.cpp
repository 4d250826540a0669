/*
 * Translates search criteria once into byte comparisons at fixed offsets, then runs them over raw
 * records without decoding them. A record must meet every field condition and every set condition;
 * a criterion no field could hold marks the whole search impossible. nextMatch scans a packed
 * block of records, while meetsConditions tests a single one, and both check the impossible mark
 * before calling meets, which does not look at it.
 */
#include "search/record_conditions.h"

#include <cstring>

namespace merlix {
namespace {

// Runs parallel to kNameFields: the same index must mean the same field in both.
constexpr std::array<std::size_t, 5> kNameOffsets{individual_offset::kSurname, individual_offset::kGiven1,
                                                  individual_offset::kGiven2, individual_offset::kGiven3,
                                                  individual_offset::kTitle};
constexpr std::array<std::size_t, 4> kEventOffsets{individual_offset::kBirth, individual_offset::kChristening,
                                                   individual_offset::kDeath, individual_offset::kBurial};
constexpr std::array<int, 5> kNameFields{search_field::kSurname, search_field::kGiven1, search_field::kGiven2,
                                         search_field::kGiven3, search_field::kTitle};

// A field is read in signed 16-bit arithmetic, so only numbers of that range can be equal to one.
void addNumber(RecordConditions& conditions, std::size_t offset, std::int32_t wanted) {
  // Zero means the criterion was not given, so it adds no condition.
  if (wanted == 0) return;
  if (wanted < INT16_MIN || wanted > INT16_MAX) {
    conditions.impossible = true;
    return;
  }
  // The record holds the low byte first: 300 becomes the bytes 44 and 1, and -1 becomes 255 and
  // 255.
  auto bits = static_cast<std::uint16_t>(wanted);
  conditions.fields.push_back({static_cast<std::uint8_t>(offset),
                               2,
                               {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>(bits >> 8)}});
}

// A pattern's numbers: any of them, of those a field can hold.
void addNumbers(RecordConditions& conditions, std::size_t offset, const std::vector<std::int32_t>& wanted) {
  // One flag for each 16-bit value, so testing a record costs one lookup however many names match.
  // Negative numbers use their unsigned form: -1 is member 65535. If no number is in range, the
  // set stays empty and no record meets it.
  SetCondition set{static_cast<std::uint8_t>(offset), std::vector<bool>(65536, false)};
  for (std::int32_t number : wanted)
    if (number >= INT16_MIN && number <= INT16_MAX) set.members[static_cast<std::uint16_t>(number)] = true;
  conditions.sets.push_back(std::move(set));
}

// A list of numbers takes precedence over the single number.
void addName(RecordConditions& conditions, std::size_t offset, const SearchField& field) {
  if (field.numbers.empty())
    addNumber(conditions, offset, field.number);
  else
    addNumbers(conditions, offset, field.numbers);
}

bool holds(const FieldCondition& condition, const std::uint8_t* record) {
  const std::uint8_t* at = record + condition.offset;
  const std::uint8_t* want = condition.bytes.data();
  switch (condition.width) {
    case 1: return at[0] == want[0];
    case 2: return at[0] == want[0] && at[1] == want[1];
    default: return at[0] == want[0] && at[1] == want[1] && at[2] == want[2] && at[3] == want[3];
  }
}

// With no conditions at all, every record passes.
bool meets(const RecordConditions& conditions, const std::uint8_t* record) {
  for (const FieldCondition& condition : conditions.fields)
    if (!holds(condition, record)) return false;
  // The shift binds tighter than the |, so the bytes 44 and 1 give index 300, the form addNumbers
  // stored.
  for (const SetCondition& set : conditions.sets)
    if (!set.members[record[set.offset] | static_cast<std::size_t>(record[set.offset + 1]) << 8]) return false;
  return true;
}

}  // namespace

RecordConditions recordConditions(const SearchCriteria& criteria) {
  RecordConditions conditions;
  auto field = [&](int index) -> const SearchField& { return criteria.fields[static_cast<std::size_t>(index)]; };
  for (std::size_t i = 0; i < kNameFields.size(); ++i) addName(conditions, kNameOffsets[i], field(kNameFields[i]));
  if (const std::string& sex = field(search_field::kSex).sex; !sex.empty())
    conditions.fields.push_back(
        {static_cast<std::uint8_t>(individual_offset::kSex), 1, {static_cast<std::uint8_t>(sex[0])}});
  // Kinds index kEventOffsets from 1, so its order must follow theirs. An event entry is a 4-byte
  // date followed by four 2-byte places: part 3 lies at entry + 8.
  for (int kind = kBirth; kind <= kBurial; ++kind) {
    const std::size_t entry = kEventOffsets[static_cast<std::size_t>(kind - 1)];
    // A default date means none was asked for; any other must equal the record's four bytes
    // exactly.
    if (const EventDate& date = field(search_field::eventDate(kind)).date; date != EventDate{})
      conditions.fields.push_back({static_cast<std::uint8_t>(entry), 4, date});
    for (int part = 1; part <= 4; ++part)
      addName(conditions, entry + 4 + 2 * static_cast<std::size_t>(part - 1),
              field(search_field::eventPlace(kind, part)));
  }
  return conditions;
}

bool meetsConditions(const RecordConditions& conditions, std::span<const std::uint8_t, kIndividualLength> record) {
  return !conditions.impossible && meets(conditions, record.data());
}

namespace {

// The first field condition alone decides most records of a scan: it is compared as one word
// in a tight loop, and the others are tested only where it holds.
template <typename Word>
std::size_t nextLeadMatch(const RecordConditions& conditions, const std::uint8_t* records, std::size_t first,
                          std::size_t count) {
  const FieldCondition& lead = conditions.fields.front();
  Word wanted{};
  // Both sides are copied the same way, so equal words mean equal bytes on any byte order, and a
  // field at an odd address can be read.
  std::memcpy(&wanted, lead.bytes.data(), sizeof wanted);
  const std::uint8_t* at = records + lead.offset;
  for (std::size_t i = first; i < count; ++i) {
    Word word{};
    std::memcpy(&word, at + i * kIndividualLength, sizeof word);
    if (word == wanted && meets(conditions, records + i * kIndividualLength)) return i;
  }
  return count;
}

}  // namespace

// Returns the index of the first match at or after first, or the record count when there is none.
// To continue a scan, pass the last result plus 1.
std::size_t nextMatch(const RecordConditions& conditions, std::span<const std::uint8_t> records, std::size_t first) {
  // An incomplete record at the end of the block is not counted.
  const std::size_t count = records.size() / kIndividualLength;
  if (conditions.impossible) return count;
  if (!conditions.fields.empty()) {
    // Word must be as wide as the condition: a narrower one would pass more records on to meets, a
    // wider one would compare bytes beyond the field.
    switch (conditions.fields.front().width) {
      case 1: return nextLeadMatch<std::uint8_t>(conditions, records.data(), first, count);
      case 2: return nextLeadMatch<std::uint16_t>(conditions, records.data(), first, count);
      default: return nextLeadMatch<std::uint32_t>(conditions, records.data(), first, count);
    }
  }
  // Reached when there are only set conditions, or none; with none, the record at first is itself
  // the match.
  for (std::size_t i = first; i < count; ++i)
    if (meets(conditions, records.data() + i * kIndividualLength)) return i;
  return count;
}

}  // namespace merlix
