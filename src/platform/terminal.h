#pragma once
// The keyboard, the speaker and the display behind the text screen. The real one is the
// ncurses terminal; tests use the memory terminal with a script of keys.
#include "platform/key_codes.h"
#include "platform/text_screen.h"

namespace merlix {

class Terminal {
 public:
  virtual ~Terminal() = default;
  // The next key as the program's key code (platform/key_codes.h). With wait false it gives
  // key::kNone (0) at once when no key is waiting.
  virtual int readKey(bool wait) = 0;
  // Makes the display show the screen's cells, colours and cursor.
  virtual void present(const TextScreen& screen) = 0;
  // The error tone (hz for ticks of 1/18.2 s) and the terminal bell.
  virtual void tone(int hz, int ticks) = 0;
  virtual void bell() = 0;
};

// What every screen of the program draws on and reads keys from.
struct Console {
  TextScreen screen;
  Terminal& terminal;
};

}  // namespace merlix
