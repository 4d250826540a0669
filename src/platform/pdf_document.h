#pragma once
// Printed sheets as a PDF document, made in memory. A sheet is its paper's size: paperWidth
// columns at 10 characters per inch by paperHeight lines at 6 lines per inch (80 by 66 is 8 by
// 11 inches), widened when a line is longer than the paper. Compressed characters stand at 17
// to the inch, as narrower letters of the same height. Every byte is drawn as its code page 437
// glyph in a monospace font that has all of them, one character to a column, so the text can
// be copied out of the document as it was printed. Lines past the paper's length run on over
// the following sheets, as they would on a printer's continuous paper.
//
// The drawing library is loaded when the first document is made, not when the program starts.
// A missing library or font fails with 25 (device fault), the detail saying what to install.
#include <span>
#include <string>
#include <string_view>

#include "platform/printed_pages.h"

namespace merlix {

constexpr double kPointsPerColumn = 72.0 / 10.0;
constexpr double kPointsPerCompressedColumn = 72.0 / 17.0;
constexpr double kPointsPerLine = 72.0 / 6.0;

// The document of the sheets (at least one); title, in code page 437, goes in its information.
std::string pdfDocument(std::span<const PrintedPage> pages, std::string_view title);

}  // namespace merlix
