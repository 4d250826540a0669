#pragma once
// The one wildcard match of the program, for the name patterns of the search form and the file
// names of the file queries alike: * for any run of characters, ? for any one, letters a to z
// without regard to case. A leading dot is an ordinary character.
#include <string_view>

namespace merlix {

// True when the pattern covers all of text.
bool wildcardMatches(std::string_view pattern, std::string_view text);

}  // namespace merlix
