/*
 * Turns the paper so its longer edge runs across, then fits the canvas with one scale for both
 * axes, halving the space left over.
 */
#include <algorithm>

#include "platform/drawn_pages.h"

namespace merlix {

PaperSize landscapePaper(const PaperSize& paper) {
  return PaperSize{paper.name, std::max(paper.width, paper.height), std::min(paper.width, paper.height)};
}

SheetPlacement placeDrawing(const DrawnPage& page, const PaperSize& paper) {
  const PaperSize sheet = landscapePaper(paper);
  const double room = 2 * kPaperBorder;
  // A side under 1 point, zero included, counts as 1, so the scale never divides by zero.
  const double width = std::max(1.0, page.width);
  const double height = std::max(1.0, page.height);
  const double scale = std::min((sheet.width - room) / width, (sheet.height - room) / height);
  return SheetPlacement{sheet.width, sheet.height, (sheet.width - width * scale) / 2,
                        (sheet.height - height * scale) / 2, scale};
}

}  // namespace merlix
