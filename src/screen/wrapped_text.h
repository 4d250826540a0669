#pragma once
// Messages longer than the rest of their row, broken at blanks so that no word is split
// between two rows: the message goes on at column 1 of the rows under it, as text running past
// the end of a row would, and the cells a break leaves over are blank.
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_screen.h"

namespace merlix {

// text in rows: the first at most firstWidth characters, every other at most width. A row ends
// at the last blank that lets it fit (the blanks at a break are dropped); a word longer than a
// whole row is cut where the row ends.
std::vector<std::string> wrappedRows(std::string_view text, std::size_t firstWidth, std::size_t width);

// Writes text from row, column on, broken at blanks, on at most rows rows (what does not fit is
// left off). Every row but the last is blank to its end. Returns the rows written.
int writeWrapped(TextScreen& screen, int row, int column, std::string_view text, int rows);

}  // namespace merlix
