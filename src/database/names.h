#pragma once
// NAME2.DAT: every name and place text of the database, once, in one binary search tree
// rooted at record 1; and the composite texts built from it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/records.h"

namespace merlix {

// The text of a name record without trailing blanks; 0 or a slot past the end gives "".
std::string lookUpName(const std::string& directory, std::int32_t number);
// The record number of a typed text (compared upper-cased); nullopt when the tree does not
// hold it.
std::optional<std::int32_t> findName(const std::string& directory, std::string_view typed);
// Given names, SURNAME, title; "________________ " for a missing first given name.
std::string fullName(const std::string& directory, const IndividualRecord& record);
std::string eventPlaceText(const std::string& directory, const IndividualRecord& record, int eventKind);
std::string marriagePlaceText(const std::string& directory, const MarriageRecord& record);

}  // namespace merlix
