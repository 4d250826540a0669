#pragma once
// The two key readers every screen uses. The key codes themselves are the terminal's
// (platform/key_codes.h, reached through platform/terminal.h).
#include <string_view>

#include "platform/terminal.h"

namespace merlix {

// The next waiting key, or 0 at once when none is waiting. Shows the screen first.
int pollKey(Console& console);
// Waits for a key and gives its code; never 0. Shows the screen first.
int waitKey(Console& console);
// The answer to a question of letters ("YN" for Y/N, "YNL"): waits until one of them is typed,
// in either case, passing over every other key, and gives it in capitals.
char waitForLetter(Console& console, std::string_view letters);

}  // namespace merlix
