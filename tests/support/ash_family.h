#pragma once
// The family most damage tests start from: Al Ash (1, a man) with his parents' marriage (Fa,
// 6), his wife Bea (2), their son Cy (3) with his wife Di (4) and their child Ed (5). Every
// relative line of Al's worksheet names someone, so a damaged link anywhere shows.
#include <string>
#include <string_view>

namespace merlix::testing {

// The family as a builder description.
std::string ashFamily();

// The same family with `line` (a builder line such as "set nextSibling -9") added to the block
// of `record` ("person 5", "family 2").
std::string ashFamilyWith(std::string_view record, std::string_view line);

}  // namespace merlix::testing
