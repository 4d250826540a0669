/*
 * Turns a typed name pattern into the numbers of the names it stands for, by testing each entry of
 * allNames in turn. A leading ~ selects comparison by Soundex code, and otherwise the text is
 * matched as a wildcard.
 */
#include "search/name_patterns.h"

#include <algorithm>
#include <string>

#include "database/name_list.h"
#include "database/soundex.h"
#include "platform/ascii_text.h"
#include "platform/wildcard.h"

namespace merlix {
namespace {

bool hasLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    c = upperAscii(c);
    return c >= 'A' && c <= 'Z';
  });
}

}  // namespace

bool isNamePattern(std::string_view typed) {
  return (!typed.empty() && typed.front() == '~') || typed.find_first_of("*?") != std::string_view::npos;
}

std::vector<std::int32_t> namesMatching(const Database& database, std::string_view pattern) {
  std::vector<std::int32_t> numbers;
  // The ~ decides first: in "~Sm*" the * is no wildcard but part of the text given to soundexCode.
  const bool soundex = !pattern.empty() && pattern.front() == '~';
  const std::string_view rest = soundex ? pattern.substr(1) : pattern;
  if (soundex && !hasLetter(rest)) return numbers;
  const std::string code = soundex ? soundexCode(rest) : std::string();
  for (const NameEntry& name : allNames(database)) {
    // Names without a letter are passed over before their code is compared, as such a pattern was
    // above.
    const bool match =
        soundex ? hasLetter(name.text) && soundexCode(name.text) == code : wildcardMatches(pattern, name.text);
    if (match) numbers.push_back(name.number);
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

}  // namespace merlix
