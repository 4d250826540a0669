#pragma once
// The GEDCOM export of a database directory into memory, as its file would get it: the text,
// the blocks it was sent in, the count of links left out, and the failure that ended it (what
// was sent before the failure stays in the text).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gedcom/gedcom_export.h"
#include "platform/error.h"

namespace merlix::testing {

struct ExportedGedcom {
  std::string text;
  std::vector<std::size_t> blocks;
  std::size_t leftOut = 0;
  std::optional<MerlixError> failure;
};

// In one reading, as the export run has it.
ExportedGedcom exportedGedcom(const std::string& dir, const GedcomHeader& header,
                              const std::optional<std::vector<std::int32_t>>& selection,
                              const GedcomThreads& threads = {});

}  // namespace merlix::testing
