#pragma once
// Every text of the name tree of NAME2.DAT with its record number, for a caller that picks
// names by something other than their exact spelling.
#include <cstdint>
#include <string>
#include <vector>

#include "database/database.h"

namespace merlix {

struct NameEntry {
  std::int32_t number = 0;
  std::string text;  // as lookUpName gives it: the stored case, no trailing blanks
};

// The records reachable from the root, record 1, in tree order (each once, so a damaged tree
// that links back into itself still ends).
std::vector<NameEntry> allNames(const Database& database);

}  // namespace merlix
