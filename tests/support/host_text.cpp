/*
 * Reads files as raw bytes and quotes shell arguments.
 */
#include "support/host_text.h"

#include <fstream>
#include <sstream>

namespace merlix::testing {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string quoted(const std::string& arg) {
  std::string text = "'";
  // The quote is closed, an escaped one added and a new one opened: it's becomes 'it'\''s'.
  for (char ch : arg) text += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return text + "'";
}

}  // namespace merlix::testing
