/*
 * Both readers present the screen before they read, so whatever a caller has drawn is visible
 * while the user decides on a key.
 */
#include "screen/keys.h"

namespace merlix {

int pollKey(Console& console) {
  console.terminal.present(console.screen);
  return console.terminal.readKey(false);
}

int waitKey(Console& console) {
  console.terminal.present(console.screen);
  int key = 0;
  while (key == 0) key = console.terminal.readKey(true);
  return key;
}

// The letters must be given in capitals, because the key is capitalised before the lookup.
char waitForLetter(Console& console, std::string_view letters) {
  for (;;) {
    const int key = waitKey(console);
    const int upper = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
    // The range check comes before the narrowing to char: a code such as 345 (256 + 89) could
    // otherwise pass for 'Y'.
    if (upper > 0 && upper < 128 && letters.find(static_cast<char>(upper)) != std::string_view::npos)
      return static_cast<char>(upper);
  }
}

}  // namespace merlix
