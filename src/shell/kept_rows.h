#pragma once
// The rows under a prompt row that a long answer or message may run onto: kept before the
// prompt and given back once the prompt row has been cleared, so nothing of a longer text is
// left behind under a shorter one.
#include <vector>

#include "platform/text_screen.h"

namespace merlix {

struct KeptRows {
  int first = 1;
  std::vector<Cell> cells;  // whole rows from first on
};

KeptRows keepRows(const TextScreen& screen, int first, int last);
// The kept rows as they were; the cursor and colours stay as they are.
void restoreRows(TextScreen& screen, const KeptRows& kept);

}  // namespace merlix
