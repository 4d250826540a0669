#pragma once
// Naming the starting individual: by RIN, by a search, or by a list file of RINs; each
// named individual gets a worksheet, then the pause.
#include <cstdint>
#include <vector>

#include "shell/family_walk.h"
#include "shell/shell_state.h"

namespace merlix {

// The menu and its actions until "4.  Change output" (Output) or the end (Exit).
Step runStartingIndividual(ShellState& state);

// The pause after worksheets, with the number of list RINs that were skipped, if any; the
// rows the worksheets showed on the screen can be scrolled over while it waits, and the
// persons they name opened with open (family_walk.h).
void pauseAfterWorksheets(Console& console, int skipped, ScreenLines& shown, const OpenWorksheet& open);

// The RINs of a list that are written, in order; the others (0, negative, above the highest
// RIN) are counted in skipped.
std::vector<std::int32_t> rinsToWrite(const std::vector<std::int32_t>& listed, std::int32_t highestRin, int& skipped);

}  // namespace merlix
