// Shows the key codes the real terminal gives, one per line, inside a double box; q ends.
// The end-to-end test of the terminal drives it in tmux.
#include <cstdio>
#include <string>

#include "platform/linux/ncurses_terminal.h"

int main() {
  using namespace merlix;
  std::string error;
  auto terminal = openTerminal(error);
  if (!terminal) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  Console console{TextScreen{}, *terminal};
  setColours(console.screen, 7, 1);
  clearScreen(console.screen);
  setColours(console.screen, 14, 7);
  writeAt(console.screen, 1, 1, "\xC9\xCD\xCD\xCD\xCD\xCD\xBB");
  writeAt(console.screen, 2, 1, "\xBA probe\xBA \x18\x19\x11\xB2\xC4\xD9");
  writeAt(console.screen, 3, 1, "\xC8\xCD\xCD\xCD\xCD\xCD\xBC");
  setColours(console.screen, 7, 1);
  locate(console.screen, 5, 1);
  writeTextLine(console.screen, "ready");
  for (int count = 1;; ++count) {
    terminal->present(console.screen);
    int key = terminal->readKey(true);
    const std::string countText = std::to_string(count);
    writeTextLine(console.screen, "#" + countText + " key " + std::to_string(key));
    if (key == 'q') break;
  }
  return 0;
}
