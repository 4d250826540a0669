#pragma once
#include <string>
#include <string_view>

namespace merlix {

// The Soundex code of a surname: a letter and three digits, or "000" without any letter.
// H and W separate consonants like the vowels do.
std::string soundexCode(std::string_view surname);

}  // namespace merlix
