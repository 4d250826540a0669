#pragma once
// Small helpers for tests that run the real binary or look at the files it wrote.
#include <string>

namespace merlix::testing {

// The whole of a host file ("" when it cannot be read).
std::string readFile(const std::string& path);
// arg in single quotes for sh, any quote in it escaped.
std::string quoted(const std::string& arg);

}  // namespace merlix::testing
