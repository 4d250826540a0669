#pragma once
// RIN lists: the RIN list file of the starting-individual menu and of the batch mode.
#include <cstdint>
#include <optional>
#include <string>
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

// A RIN list typed on the command line ("12,7,12" or "12 7", ranges as "30-40"): every item
// must be a decimal number or two joined by '-', the second not below the first; nullopt for
// anything else, an empty list included.
std::optional<std::vector<std::int32_t>> parseRinArgument(std::string_view text);

// The same, with what is wrong for the user: fault is empty when the list is good. A range
// holds at most kLongestRinRange RINs (more than any database links), so a mistyped end
// cannot ask for billions.
constexpr std::int64_t kLongestRinRange = 32767;
struct RinArgument {
  std::vector<std::int32_t> rins;
  std::string fault;
};
RinArgument readRinArgument(std::string_view text);

// A decimal number as a RIN argument gives it: an optional sign, then digits and nothing else.
std::optional<std::int32_t> parseRinNumber(std::string_view text);

// The RINs as a RIN list file: one a line, each line ended by CR LF.
std::string rinListText(const std::vector<std::int32_t>& rins);

}  // namespace merlix
