#pragma once
// A RIN list or --rin argument read from one whole text, for the tests and fuzz targets that
// compare with the piece by piece reading of the program.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "shell/rin_list.h"

namespace merlix {

// The RINs of a whole list file's text (scanRinText over it at once).
std::vector<std::int32_t> parseRinList(std::string_view text);
// The RINs of a --rin argument; nullopt when readRinArgument finds a fault.
std::optional<std::vector<std::int32_t>> parseRinArgument(std::string_view text);

}  // namespace merlix
