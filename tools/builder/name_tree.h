#pragma once
// NAME2.DAT as a balanced binary search tree of distinct texts rooted at record 1.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pafbuild {

struct NameTree {
  std::vector<std::uint8_t> file;      // slot 0 (zero bytes) and the records
  std::map<std::string, int> numbers;  // upper-cased text -> record number
};

// texts in first-appearance order; a text equal to an earlier one when upper-cased keeps the
// earlier spelling. A text longer than 17 bytes throws DescriptionError.
NameTree buildNameTree(const std::vector<std::string>& texts);

// Tree order: upper-cased, unsigned bytes, a prefix before the longer text.
bool sortsBefore(const std::string& a, const std::string& b);

}  // namespace pafbuild
