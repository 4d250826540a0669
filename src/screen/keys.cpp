/*
 * Both readers present the screen model before reading, so callers draw first and then ask for a
 * key.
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

}  // namespace merlix
