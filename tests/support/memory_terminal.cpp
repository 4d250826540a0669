#include "support/memory_terminal.h"

namespace merlix {

void MemoryTerminal::type(std::string_view text) {
  for (char ch : text) keys.push_back(static_cast<unsigned char>(ch));
}

int MemoryTerminal::readKey(bool wait) {
  if (wait && beforeWait) beforeWait();
  if (keys.empty()) {
    // A polling loop with nothing left to read would spin for ever.
    if (wait || ++emptyPolls_ > 10000) throw KeyScriptEnded{};
    return 0;
  }
  emptyPolls_ = 0;
  int key = keys.front();
  keys.pop_front();
  return key;
}

}  // namespace merlix
