#pragma once
// The one reader of decimal numbers in text: an optional sign, then a run of digits, read from
// the start of the text. What may come before the number and after the digits is the caller's
// rule (a prompt wants the whole answer, a RIN list item may carry text after its number, a
// date group ends at its first other character); so is what a number out of range means.
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The one writer of them: the decimal digits of number written at `to` (room for 10), how many.
// Two digits at a time from a table, inline, as the worksheets' dates and the GEDCOM file's
// lines write numbers by the hundred thousand.
inline std::size_t writeDecimal(char* to, std::uint32_t number) {
  static constexpr char kPairs[] =
      "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
      "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
  // Most numbers have five digits or fewer: compared, not divided, to count them.
  const std::size_t count = number < 10           ? 1
                            : number < 100        ? 2
                            : number < 1000       ? 3
                            : number < 10000      ? 4
                            : number < 100000     ? 5
                            : number < 1000000    ? 6
                            : number < 10000000   ? 7
                            : number < 100000000  ? 8
                            : number < 1000000000 ? 9
                                                  : 10;
  char* at = to + count;
  for (; number >= 100; number /= 100) {
    at -= 2;
    std::memcpy(at, kPairs + 2 * (number % 100), 2);
  }
  if (number >= 10)
    std::memcpy(at - 2, kPairs + 2 * number, 2);
  else
    at[-1] = static_cast<char>('0' + number);
  return count;
}

}  // namespace merlix
