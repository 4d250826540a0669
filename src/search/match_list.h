#pragma once
// Every match of a search as a list on the whole screen, to choose one from: row 1 the count,
// rows 2 to 24 one match each in RIN order (RIN, sex, the full name, the birth date, the first
// birth place part), row 25 the keys. Up, Down, PgUp, PgDn, Home and End move the highlight.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "database/database.h"
#include "database/database_reading.h"
#include "database/records.h"
#include "platform/terminal.h"

namespace merlix {

// "1,473 matches", "1 match".
std::string matchCountText(std::size_t count);

// The row of one match, cut to 80 columns.
std::string matchRowText(const Database& database, std::int32_t rin,
                         std::span<const std::uint8_t, kIndividualLength> record);

// Shows the list of the RINs of matches and gives the index of the one chosen with Enter, or
// nothing on Escape. The screen is the list's until then. The records of the rows shown are
// read through reading, which is let go before each wait for a key.
std::optional<std::size_t> chooseMatch(const Database& database, Console& console, ColourPair normal,
                                       std::span<const std::int32_t> matches, DatabaseReading& reading);

}  // namespace merlix
