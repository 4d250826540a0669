#pragma once
// The pause after worksheets on the screen as a walk over the family they name. Besides the
// scroll keys of worksheet_scroll, Tab and Shift+Tab move a highlight over the persons the
// rows name by RIN, Enter opens the highlighted person's worksheet (whose pause follows),
// Backspace goes back to the worksheet the user came from, Escape takes the highlight away,
// and / and n find a text in the rows. Row 25 tells about the highlighted person and the
// find. Any other key ends the walk, as it ends the pause.
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/terminal.h"
#include "worksheet/screen_lines.h"

namespace merlix {

// Writes the worksheet of rin to the screen, its rows kept in the lines the walk was given, and
// answers true; or tells the user on row 25 why not (waiting for a key) and answers false,
// the lines left empty.
using OpenWorksheet = std::function<bool(std::int32_t rin)>;

// Writes text on row 25 in colours, the rest of the row blank; the cursor and the colours stay
// as they are.
void writeStatusRow(TextScreen& screen, std::string_view text, ColourPair colours);

// Row 24 of the pause: "Hit <Enter>" after the number of list RINs skipped, if any, and the
// scroll hint when the rows do not fit.
void showPauseRow(TextScreen& screen, int skipped, const ScreenLines& shown);

// Shows the pause row and waits until a key ends the walk. shown holds the rows on the
// screen, and ends with those of the worksheet shown last.
void walkFamily(Console& console, int skipped, ScreenLines& shown, const OpenWorksheet& open);

}  // namespace merlix
