#pragma once
#include <string>
#include <string_view>

#include "platform/short_text.h"

namespace merlix {

// The Soundex code of a surname: a letter and three digits, or "000" without any letter.
// H and W separate consonants like the vowels do.
std::string soundexCode(std::string_view surname);
// The same without a string, for a line made in place.
using SoundexText = ShortText<4>;
SoundexText soundexText(std::string_view surname);

}  // namespace merlix
