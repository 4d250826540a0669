#include "database/soundex.h"

#include "platform/ascii_text.h"

namespace merlix {
namespace {

// The digit class of an upper-case letter; '0' for the separators A E H I O U W Y.
char classOf(char letter) {
  static constexpr std::string_view kClasses = "01230120022455012623010202";  // A..Z
  return kClasses[static_cast<std::size_t>(letter - 'A')];
}

}  // namespace

SoundexText soundexText(std::string_view surname) {
  SoundexText code;
  char previous = 0;  // the letter before, dropped or not
  for (char c : surname) {
    c = upperAscii(c);
    if (c < 'A' || c > 'Z') continue;
    if (code.empty()) {
      code.add(c);
    } else if (code.size() < 4) {
      const char digit = classOf(c);
      // A letter of the same class as the one before it adds nothing, whether or not that one
      // was itself dropped; separators break a run.
      if (digit != '0' && digit != classOf(previous)) code.add(digit);
    }
    previous = c;
  }
  // Short codes are filled with zeros; a surname without letters gives "000".
  code.add("000");
  return code;
}

std::string soundexCode(std::string_view surname) { return soundexText(surname).text(); }

}  // namespace merlix
