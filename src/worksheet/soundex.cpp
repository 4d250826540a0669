#include "worksheet/soundex.h"

#include <vector>

#include "platform/ascii_text.h"

namespace merlix {
namespace {

// The digit class of an upper-case letter; '0' for the separators A E H I O U W Y.
char classOf(char letter) {
  static constexpr std::string_view kClasses = "01230120022455012623010202";  // A..Z
  return kClasses[static_cast<std::size_t>(letter - 'A')];
}

}  // namespace

std::string soundexCode(std::string_view surname) {
  std::vector<char> letters;
  for (char c : surname) {
    c = upperAscii(c);
    if (c >= 'A' && c <= 'Z') letters.push_back(c);
  }
  std::string code;
  for (std::size_t i = 0; i < letters.size() && code.size() < 4; ++i) {
    if (i == 0) {
      code += letters[0];
      continue;
    }
    const char digit = classOf(letters[i]);
    // A letter of the same class as the one before it adds nothing, whether or not that one
    // was itself dropped; separators break a run.
    if (digit != '0' && digit != classOf(letters[i - 1])) code += digit;
  }
  return (code + "000").substr(0, 4);
}

}  // namespace merlix
