#pragma once
// The sheets of paper a worksheet printout fills, as the output layer prints them: lines of
// code page 437 characters, each stretch in normal or compressed pitch, and a new sheet at each
// form feed. The output layer appends to it while it sends the printer its bytes, and a PDF is
// drawn from it. It holds no control codes: a pitch switch is a flag of the text printed after
// it, a line end and a form feed are where lines and pages end, and every byte of a run's text
// is a character to draw, a byte below 32 (12, 13 and 15 included) as its code page 437 picture.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace merlix {

// Characters of one pitch, in code page 437 bytes exactly as printed (margin blanks included).
struct PrintedRun {
  std::string text;
  bool compressed = false;
};

// One line of paper; an empty line has no runs.
struct PrintedLine {
  std::vector<PrintedRun> runs;
};

// The paper a sheet is printed on: paperHeight lines at 6 lines per inch, paperWidth columns
// of normal pitch at 10 characters per inch (the printer settings of the worksheet).
// lineColumns is the least width of the printed text: the line width and the blanks of the left
// margin before it.
struct PageGeometry {
  int paperHeight = 66;
  int paperWidth = 80;
  int lineColumns = 80;
};

// One sheet: the lines from its top, top margin lines included. More lines than the paper has
// (wrapped lines can push a page past its length) run on over the following paper.
struct PrintedPage {
  PageGeometry geometry;
  std::vector<PrintedLine> lines;
};

// A printout under way, for any number of worksheets one after another.
struct PrintedPages {
  std::vector<PrintedPage> pages;  // the sheets printed on; the last one is being printed
  PageGeometry geometry;           // the paper of the sheets to come
  bool compressed = false;         // the pitch of the characters printed next
  PrintedLine line;                // the line being printed, not yet ended
  bool atTopOfSheet = true;        // nothing is printed yet since the last form feed
};

// Characters printed on the current line in the current pitch.
void printText(PrintedPages& pages, std::string_view text);
// The line end (carriage return and line feed): the current line goes on the sheet.
void printLineEnd(PrintedPages& pages);
// The printer switches to compressed or normal pitch for the characters that follow.
void printPitch(PrintedPages& pages, bool compressed);
// The form-feed line (form feed, carriage return, line feed): a line under way is printed, the
// sheet is done and the paper moves to the top of the next one, where the next line printed is
// the first. A form feed with nothing printed since the last one leaves a blank sheet.
void printFormFeedLine(PrintedPages& pages);

// Where a printout stood: the sheets before it, the sheet under way as it was, and the state of
// the paper. A worksheet given up half printed is taken back to the mark set at its start.
struct PrintedPagesMark {
  std::size_t sheetCount = 0;                // sheets at the mark, the one under way included
  std::optional<PrintedPage> sheetUnderWay;  // the last of them as it was, unless at a sheet's top
  PageGeometry geometry;
  bool compressed = false;
  PrintedLine line;
  bool atTopOfSheet = true;
};

PrintedPagesMark markPrintedPages(const PrintedPages& pages);
// Takes the printout back to the mark: what was printed after it is gone.
void returnToMark(PrintedPages& pages, const PrintedPagesMark& mark);
// The index of the first sheet printed after the mark.
std::size_t firstSheetAfter(const PrintedPagesMark& mark);

}  // namespace merlix
