#include "shell/rin_list.h"

#include <cstdint>
#include <limits>

namespace merlix {
namespace {

constexpr char kEndOfFileMark = 26;

bool isSeparator(char ch) { return ch == ' ' || ch == ',' || ch == '\r' || ch == '\n'; }

// The value of the decimal number an item begins with (an optional sign, then digits), held
// at the 32-bit limits; 0 when it does not begin with one.
std::int32_t leadingNumber(std::string_view item, bool* whole = nullptr) {
  std::size_t i = 0;
  bool negative = false;
  if (i < item.size() && (item[i] == '+' || item[i] == '-')) negative = item[i++] == '-';
  std::size_t firstDigit = i;
  std::int64_t value = 0;
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  for (; i < item.size() && item[i] >= '0' && item[i] <= '9'; ++i) {
    value = value * 10 + (item[i] - '0');
    if (value > kLimit) value = kLimit;
  }
  if (whole) *whole = i > firstDigit && i == item.size();
  if (i == firstDigit) return 0;
  if (negative) return static_cast<std::int32_t>(-value);
  return static_cast<std::int32_t>(std::min(value, kLimit - 1));
}

}  // namespace

std::vector<std::int32_t> parseRinList(std::string_view text) {
  if (std::size_t mark = text.find(kEndOfFileMark); mark != std::string_view::npos) text = text.substr(0, mark);
  std::vector<std::int32_t> rins;
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && isSeparator(text[pos])) ++pos;
    std::size_t start = pos;
    while (pos < text.size() && !isSeparator(text[pos])) ++pos;
    rins.push_back(leadingNumber(text.substr(start, pos - start)));
    if (pos < text.size()) {
      bool carriageReturn = text[pos] == '\r';
      ++pos;
      if (carriageReturn && pos < text.size() && text[pos] == '\n') ++pos;
    }
  }
  return rins;
}

std::optional<std::vector<std::int32_t>> parseRinArgument(std::string_view text) {
  std::vector<std::int32_t> rins;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ',' || text[pos] == ' ') {
      ++pos;
      continue;
    }
    std::size_t start = pos;
    while (pos < text.size() && text[pos] != ',' && text[pos] != ' ') ++pos;
    bool whole = false;
    std::int32_t rin = leadingNumber(text.substr(start, pos - start), &whole);
    if (!whole) return std::nullopt;
    rins.push_back(rin);
  }
  if (rins.empty()) return std::nullopt;
  return rins;
}

}  // namespace merlix
