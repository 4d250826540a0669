#pragma once
// Pages drawn rather than printed: boxes and lines with text set among them (the pedigree
// charts). A page is a canvas in points, drawn on landscape paper: centred and scaled, up or
// down, until it just fits inside a border of a quarter inch on every side.
//
// Text is set in a monospace font, each character kDrawnAdvance times the size wide, and a
// text may be narrowed as a whole (widthScale below 1) to fit its room. Every byte is drawn
// as its code page 437 glyph, as the printed sheets draw them, and stays text that can be
// copied out. The drawing library is loaded on first use, as for the printed sheets; a missing
// library or font fails with 25, the detail saying what to install.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/paper_size.h"
#include "platform/pdf_document.h"

namespace merlix {

// The advance of one character, per point of the font size.
constexpr double kDrawnAdvance = 0.6;

struct DrawnText {
  double x = 0;  // the left end of the baseline, on the canvas
  double y = 0;
  double size = 0;  // points
  double widthScale = 1;
  std::string text;  // code page 437
};

struct DrawnLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct DrawnPage {
  double width = 0;  // the canvas
  double height = 0;
  std::vector<DrawnLine> lines;
  std::vector<DrawnText> texts;
};

struct DrawnBookmark {
  std::string title;     // code page 437
  std::size_t page = 0;  // from 0
};

struct DrawnDocument {
  std::string title;  // code page 437, for the document's information
  std::vector<DrawnPage> pages;
  std::vector<DrawnBookmark> bookmarks;
};

// The paper turned on its side: the longer edge across.
PaperSize landscapePaper(const PaperSize& paper);

// Where the canvas goes on the landscape paper (pageWidth and pageHeight are the landscape
// page's).
SheetPlacement placeDrawing(const DrawnPage& page, const PaperSize& paper);

// The document as PDF bytes, one landscape page of paper for each page (at least one).
// Defined by the Linux side.
std::string drawnPdf(const DrawnDocument& document, const PaperSize& paper);

}  // namespace merlix
