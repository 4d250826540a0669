#pragma once
// A terminal for tests: keys come from a script, tones and bells are counted, and the screen
// is read straight from the Console's TextScreen.
#include <deque>
#include <functional>
#include <string_view>

#include "platform/terminal.h"

namespace merlix {

// Thrown when a test's script of keys runs out while the program still waits for a key, so a
// test that forgot a key fails instead of hanging.
struct KeyScriptEnded {};

class MemoryTerminal : public Terminal {
 public:
  std::deque<int> keys;
  int tones = 0;
  int bells = 0;
  int presents = 0;
  // Called each time the program waits for a key, before the key is given: a test changes the
  // world there, as a user could while a message waits.
  std::function<void()> beforeWait;

  void type(std::string_view text);  // appends each character as a key
  void press(int key) { keys.push_back(key); }

  int readKey(bool wait) override;
  void present(const TextScreen&) override { ++presents; }
  void tone(int, int) override { ++tones; }
  void bell() override { ++bells; }

 private:
  int emptyPolls_ = 0;
};

}  // namespace merlix
