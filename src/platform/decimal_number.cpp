/*
 * Reads a leading sign and digits in one pass, leaving the caller to judge what follows.
 */
#include "platform/decimal_number.h"

#include <algorithm>

namespace merlix {

DecimalNumber readDecimal(std::string_view text, std::int64_t ceiling, SignRule sign) {
  DecimalNumber number;
  std::size_t i = 0;
  if (sign == SignRule::OptionalSign && i < text.size() && (text[i] == '+' || text[i] == '-'))
    number.negative = text[i++] == '-';
  const std::size_t firstDigit = i;
  // Clamping at each digit prevents overflow: with ceiling 100, "1234" goes 1, 12, 100, 100.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    number.magnitude = std::min(number.magnitude * 10 + (text[i] - '0'), ceiling);
  number.digits = i - firstDigit;
  // A sign without digits counts as nothing read.
  number.length = number.digits == 0 ? 0 : i;
  return number;
}

}  // namespace merlix
