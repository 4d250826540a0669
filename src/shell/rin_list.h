#pragma once
// RIN lists: the RIN list file of the starting-individual menu and of the batch mode.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace merlix {

// The RINs of a list file's text, read the way the list has always been read: blanks, commas
// and line ends before a number are skipped; a number ends at a blank, a comma or a line end
// (CR LF counts as one), and that one terminator is consumed with it; while anything is left,
// another number is read. So a remainder of separators only (an empty last line) reads as one
// more 0, and an item that does not begin with a decimal number reads as 0 too. A number
// beyond the 32-bit range is held at its limit. A byte 26 (the DOS end-of-file mark) ends the
// text. The callers check the range.
std::vector<std::int32_t> parseRinList(std::string_view text);

// A RIN list typed on the command line ("12,7,12" or "12 7"): every item must be a decimal
// number; nullopt for anything else, an empty list included.
std::optional<std::vector<std::int32_t>> parseRinArgument(std::string_view text);

}  // namespace merlix
