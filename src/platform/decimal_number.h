#pragma once
// The one reader of decimal numbers in text: an optional sign, then a run of digits, read from
// the start of the text. What may come before the number and after the digits is the caller's
// rule (a prompt wants the whole answer, a RIN list item may carry text after its number, a
// date group ends at its first other character); so is what a number out of range means.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace merlix {

struct DecimalNumber {
  std::int64_t magnitude = 0;  // kept at the ceiling once the digits reach it
  bool negative = false;
  std::size_t digits = 0;  // how many digits were read; 0: the text does not begin with a number
  std::size_t length = 0;  // the characters read, the sign included
};

enum class SignRule { NoSign, OptionalSign };

// ceiling is at most 2^31 + 1, so that a magnitude at the ceiling still tells "too large" from the
// largest value a caller accepts.
DecimalNumber readDecimal(std::string_view text, std::int64_t ceiling, SignRule sign);

}  // namespace merlix
