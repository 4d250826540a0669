#pragma once
// Name and place texts that stand for more than one spelling: a text holding * (any run of
// characters) or ? (any one character), and a text beginning with ~ (every text whose Soundex
// code is that of the rest). Letters compare as findName compares them (a to z without regard
// to case). A text that names one entry exactly keeps that meaning: the caller asks findName
// first.
#include <cstdint>
#include <string_view>
#include <vector>

#include "database/database.h"

namespace merlix {

bool isNamePattern(std::string_view typed);

// The record numbers, in ascending order, of the name texts the pattern stands for; empty
// when none does (and for a ~ without any letter after it).
std::vector<std::int32_t> namesMatching(const Database& database, std::string_view pattern);

}  // namespace merlix
