#pragma once
// Whole-screen comparisons that report a difference as a row's text or a cell's colours.
#include <string>
#include <tuple>
#include <vector>

#include "platform/text_screen.h"

namespace merlix::testing {

// Adds a failure for each row whose text differs and for the first cell of a row whose
// colours differ.
void expectSameScreen(const TextScreen& actual, const TextScreen& expected);

// A copy of the screen with texts written at (row, column) in the given colours.
TextScreen withTexts(TextScreen screen, const std::vector<std::tuple<int, int, std::string, ColourPair>>& texts);

}  // namespace merlix::testing
