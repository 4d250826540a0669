#pragma once
// Packs a date as a description writes it into the 4 bytes of an EventDate.
#include <string_view>

#include "builder/description.h"

namespace pafbuild {

// 12 JAN 1890, ABT/BEF/AFT before it, JAN 1890, 1890, 12 JAN, 12 FEB 1750/51, a status word,
// "-" or empty for none, "hex 76 20 B2 00" (3 or 4 bytes) for raw bytes.
PackedDate packDate(std::string_view text);

}  // namespace pafbuild
