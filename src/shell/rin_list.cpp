#include "shell/rin_list.h"

#include <cstdint>
#include <limits>
#include <string>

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

std::optional<std::int32_t> parseRinNumber(std::string_view text) {
  bool whole = false;
  std::int32_t rin = leadingNumber(text, &whole);
  if (!whole) return std::nullopt;
  return rin;
}

RinArgument readRinArgument(std::string_view text) {
  RinArgument result;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ',' || text[pos] == ' ') {
      ++pos;
      continue;
    }
    std::size_t start = pos;
    while (pos < text.size() && text[pos] != ',' && text[pos] != ' ') ++pos;
    const std::string_view item = text.substr(start, pos - start);
    // A '-' after the first character joins the two ends of a range; one at the start is a sign.
    const std::size_t dash = item.find('-', 1);
    std::optional<std::int32_t> first = parseRinNumber(item.substr(0, dash));
    std::optional<std::int32_t> last = dash == std::string_view::npos ? first : parseRinNumber(item.substr(dash + 1));
    if (!first || !last) {
      result.fault = std::string("\"").append(item).append("\" is neither a RIN nor a range of RINs");
      return result;
    }
    if (*last < *first) {
      result.fault = std::string("the range ").append(item).append(" ends below its start");
      return result;
    }
    if (std::int64_t{*last} - *first >= kLongestRinRange) {
      result.fault = std::string("the range ").append(item).append(" holds more than ").append(std::to_string(kLongestRinRange)).append(" RINs");
      return result;
    }
    for (std::int64_t rin = *first; rin <= *last; ++rin) result.rins.push_back(static_cast<std::int32_t>(rin));
  }
  if (result.rins.empty()) result.fault = "no RIN given";
  return result;
}

std::optional<std::vector<std::int32_t>> parseRinArgument(std::string_view text) {
  RinArgument argument = readRinArgument(text);
  if (!argument.fault.empty()) return std::nullopt;
  return std::move(argument.rins);
}

std::string rinListText(const std::vector<std::int32_t>& rins) {
  std::string text;
  for (std::int32_t rin : rins) text += std::to_string(rin) + "\r\n";
  return text;
}

}  // namespace merlix
