#pragma once
// The backdrop of every menu: a pattern of shaded blocks with the program's title and a short
// notice on black panels.
#include "platform/text_screen.h"

namespace merlix {

// Redraws the whole screen; the title-screen colours (7 on 0) are current afterwards.
void drawTitleScreen(TextScreen& screen);

}  // namespace merlix
