#pragma once
// The conditions of a filled search form as tests of the bytes of an INDIV2.DAT record where
// it lies: a name or place number, the sex character or a date compared in place, so the scan
// decodes no record it passes by. The result is the same as the conditions tested on the
// decoded record field by field.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "database/records.h"
#include "search/search_criteria.h"

namespace merlix {

struct FieldCondition {
  std::uint8_t offset = 0;  // in the 92-byte record
  std::uint8_t width = 0;   // 1 (sex), 2 (a number) or 4 (a date)
  std::array<std::uint8_t, 4> bytes{};
};

// A 2-byte field that must hold one of several numbers: members is indexed by the field's
// two bytes read as an unsigned number.
struct SetCondition {
  std::uint8_t offset = 0;
  std::vector<bool> members;
};

struct RecordConditions {
  std::vector<FieldCondition> fields;
  std::vector<SetCondition> sets;
  bool impossible = false;  // a number no 2-byte field can hold: nothing matches
};

RecordConditions recordConditions(const SearchCriteria& criteria);

bool meetsConditions(const RecordConditions& conditions, std::span<const std::uint8_t, kIndividualLength> record);

// The index of the first record from index first on in records (whole 92-byte records one
// after another) that meets the conditions, or the number of records when none does.
std::size_t nextMatch(const RecordConditions& conditions, std::span<const std::uint8_t> records, std::size_t first);

}  // namespace merlix
