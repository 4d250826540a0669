#include "platform/linux/terminal_strings.h"

#include <ncursesw/curses.h>

namespace merlix {

const char* terminalString(const char* name) {
  const char* text = tigetstr(const_cast<char*>(name));
  // tigetstr answers (char*)-1 for a name that is no string capability at all.
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return nullptr;
  return text;
}

}  // namespace merlix
