#include <algorithm>

#include "platform/pdf_document.h"

namespace merlix {

double printedLineWidth(const PrintedLine& line) {
  double width = 0;
  for (const PrintedRun& run : line.runs)
    width += static_cast<double>(run.text.size()) * (run.compressed ? kPointsPerCompressedColumn : kPointsPerColumn);
  return width;
}

SheetPlacement placeSheet(const PrintedPage& page, const std::optional<PaperSize>& paper) {
  const double height = std::max(1, page.geometry.paperHeight) * kPointsPerLine;
  // Without a paper the sheet is the paper of the settings; on a paper the block is the text.
  double width = std::max(1, paper ? page.geometry.lineColumns : page.geometry.paperWidth) * kPointsPerColumn;
  for (const PrintedLine& line : page.lines) width = std::max(width, printedLineWidth(line));
  if (!paper) return SheetPlacement{width, height, 0, 0, 1};
  const double room = 2 * kPaperBorder;
  const double scale = std::min({1.0, (paper->width - room) / width, (paper->height - room) / height});
  return SheetPlacement{paper->width, paper->height, (paper->width - width * scale) / 2,
                        (paper->height - height * scale) / 2, scale};
}

}  // namespace merlix
