#pragma once
// Reads a PDF back with poppler's tools: pdfinfo for the pages and their sizes, pdftotext's
// word boxes for the text and where it stands.
#include <string>
#include <vector>

#include "platform/printed_pages.h"

namespace merlix::testing {

struct PdfWord {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::u32string text;
};

struct PdfPageRead {
  double width = 0, height = 0;  // in points, as pdfinfo gives them
  std::vector<PdfWord> words;
};

// The pages of the document at path; a tool that fails leaves a test failure and no pages.
std::vector<PdfPageRead> readPdf(const std::string& path);

// Where the printed block stands on a page: its top left corner and its scale.
struct PdfBlock {
  double x = 0, y = 0, scale = 1;
};

// The block of blockWidth by blockHeight points (the printed text unscaled) on a page of
// pageWidth by pageHeight: centred, and made smaller where it would not fit inside a quarter
// inch border, never larger.
PdfBlock blockOnPage(double pageWidth, double pageHeight, double blockWidth, double blockHeight);

// The lines of a page rebuilt from its words, each word in the column its position in the
// block gives for the pitch its width shows (one character is 7.2 or 72/17 points wide at the
// block's scale); line k holds the words whose middle lies in the 12 points from 12 k down.
// Trailing blanks are dropped.
std::vector<std::u32string> pageLines(const PdfPageRead& page, const PdfBlock& block = {});

// The width in points of a printed line, unscaled.
double lineWidthInPoints(const PrintedLine& line);

std::string utf8Of(const std::u32string& text);

// A printed line as the PDF's text gives it back: each byte its glyph, the no-break blank of
// 255 as a blank, trailing blanks dropped; and the lines of a sheet so, without the empty
// lines at its end.
std::u32string readable(const PrintedLine& line);
std::vector<std::u32string> readable(const PrintedPage& page);

// Expects the lines read from a PDF page to be the expected ones, saying where otherwise.
void expectSameLines(const std::vector<std::u32string>& read, const std::vector<std::u32string>& expected,
                     const std::string& where);

}  // namespace merlix::testing
