#pragma once
// Text rules the whole program shares. Database texts and typed paths are bytes of code page
// 437: only the letters a to z have an upper case here, whatever the locale says.
#include <cstdint>
#include <string>
#include <string_view>

namespace merlix {

constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string upperAscii(std::string_view text);
bool sameIgnoringCase(std::string_view a, std::string_view b);
std::string withoutTrailingBlanks(std::string_view text);
// text as a message repeats a path, an option value or a list item: the control bytes (below
// 32, and 127) as visible escapes (\e for escape, \x07 and the like for the rest), so that
// nothing typed or read reaches a terminal as a command. The other bytes stay as they are.
std::string visibleText(std::string_view text);

// A number as the program writes it in messages and on worksheets: a sign position (a blank
// when not negative) before the digits, and one blank after them: 15 gives " 15 ".
std::string signedNumberText(std::int64_t value);
// The sign position and the digits alone, as numbers stand inside a date: 15 gives " 15".
std::string signedDigits(std::int64_t value);
void appendSignedDigits(std::int64_t value, std::string& text);

}  // namespace merlix
