/*
 * Byte-wise text helpers that take no account of locale; number formatting runs through one
 * appending routine, which the string-returning forms wrap.
 */
#include "platform/ascii_text.h"

#include <charconv>

namespace merlix {

std::string upperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = upperAscii(c);
  return upper;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  // Equal sizes let one index serve both texts below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}

std::string withoutTrailingBlanks(std::string_view text) {
  // Only the space character counts as a blank; an empty or all-blank text finds npos and gives an
  // empty result.
  std::size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

void appendSignedDigits(std::int64_t value, std::string& text) {
  // The magnitude as unsigned, so the lowest value does not overflow.
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // One sign position plus at most 20 digits of a 64-bit magnitude, so to_chars always has room.
  char digits[21];
  digits[0] = value < 0 ? '-' : ' ';
  const char* end = std::to_chars(digits + 1, digits + sizeof digits, magnitude).ptr;
  text.append(digits, static_cast<std::size_t>(end - digits));
}

std::string signedDigits(std::int64_t value) {
  std::string text;
  appendSignedDigits(value, text);
  return text;
}

std::string signedNumberText(std::int64_t value) { return signedDigits(value) + " "; }

std::string visibleText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (const char ch : text) {
    // Where char is signed, bytes from 128 up would be negative and pass the test below 32.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == 27) {
      shown += "\\e";
    } else if (byte < 32 || byte == 127) {
      shown += "\\x";
      // High half first: 127 gives 7 and 15, written \x7f.
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    } else {
      shown += ch;
    }
  }
  return shown;
}

}  // namespace merlix
