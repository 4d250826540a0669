/*
 * Rules a record out step by step: the names and the title come first, then the sex, then the
 * events from kBirth to kBurial, and the first condition that fails ends the test. A condition
 * left empty lets every record through, so a form with nothing filled in matches them all.
 */
#include "support/criteria_match.h"

#include <algorithm>

namespace merlix::testing {
namespace {

// A wanted 0 means no condition, so it cannot ask for a stored 0.
bool sameNumber(std::int32_t wanted, std::int32_t stored) { return wanted == 0 || wanted == stored; }

// A pattern's numbers (sorted) when it has any, else the one exact number.
bool holdsName(const SearchField& field, std::int32_t stored) {
  // The binary search needs ascending numbers; out of order, it could miss one that is there.
  // field.number plays no part here.
  if (!field.numbers.empty()) return std::binary_search(field.numbers.begin(), field.numbers.end(), stored);
  return sameNumber(field.number, stored);
}

bool sameEvent(const SearchCriteria& criteria, int eventKind, const EventEntry& entry) {
  const auto& dateField = criteria.fields[static_cast<std::size_t>(search_field::eventDate(eventKind))];
  if (dateField.date != EventDate{} && dateField.date != entry.date) return false;
  // Parts count from 1 and this array from 0, hence part - 1 below.
  const std::int32_t stored[4] = {entry.place1, entry.place2, entry.place3, entry.place4};
  for (int part = 1; part <= 4; ++part) {
    const auto& placeField = criteria.fields[static_cast<std::size_t>(search_field::eventPlace(eventKind, part))];
    if (!holdsName(placeField, stored[part - 1])) return false;
  }
  return true;
}

}  // namespace

bool matchesCriteria(const SearchCriteria& criteria, const IndividualRecord& record) {
  auto field = [&](int index) -> const SearchField& { return criteria.fields[static_cast<std::size_t>(index)]; };
  if (!holdsName(field(search_field::kSurname), record.surname)) return false;
  if (!holdsName(field(search_field::kGiven1), record.given1)) return false;
  if (!holdsName(field(search_field::kGiven2), record.given2)) return false;
  if (!holdsName(field(search_field::kGiven3), record.given3)) return false;
  if (!holdsName(field(search_field::kTitle), record.title)) return false;
  const std::string& sex = criteria.fields[search_field::kSex].sex;
  if (!sex.empty() && sex[0] != record.sex) return false;
  for (int kind = kBirth; kind <= kBurial; ++kind)
    if (!sameEvent(criteria, kind, eventEntry(record, kind))) return false;
  return true;
}

}  // namespace merlix::testing
