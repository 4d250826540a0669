/*
 * Builds a printout as sheets of lines of runs. Text gathers in the line under way, and a line end
 * moves that line onto the current sheet. A sheet is opened only when something needs it, so a
 * final form feed leaves no empty sheet behind. A mark copies the state that later printing
 * changes, and returning to it restores that state.
 */
#include "platform/printed_pages.h"

namespace merlix {
namespace {

PrintedPage& sheet(PrintedPages& pages) {
  if (pages.atTopOfSheet || pages.pages.empty()) {
    pages.pages.push_back(PrintedPage{pages.geometry, {}});
    pages.atTopOfSheet = false;
  }
  return pages.pages.back();
}

}  // namespace

void printText(PrintedPages& pages, std::string_view text) {
  if (text.empty()) return;
  sheet(pages);
  std::vector<PrintedRun>& runs = pages.line.runs;
  // A pitch switch with no text after it leaves no empty run.
  if (runs.empty() || runs.back().compressed != pages.compressed) runs.push_back(PrintedRun{{}, pages.compressed});
  runs.back().text.append(text);
}

void printLineEnd(PrintedPages& pages) {
  sheet(pages).lines.push_back(std::move(pages.line));
  pages.line = {};
}

void printPitch(PrintedPages& pages, bool compressed) { pages.compressed = compressed; }

void printFormFeedLine(PrintedPages& pages) {
  if (!pages.line.runs.empty()) printLineEnd(pages);
  // Opens a sheet if none is under way, so two form feeds in a row leave a blank one.
  sheet(pages);
  pages.atTopOfSheet = true;
}

PrintedPagesMark markPrintedPages(const PrintedPages& pages) {
  PrintedPagesMark mark;
  mark.sheetCount = pages.pages.size();
  // Copied whole, since later lines are added to this same sheet and cutting the count back would
  // not remove them.
  if (!pages.atTopOfSheet && !pages.pages.empty()) mark.sheetUnderWay = pages.pages.back();
  mark.geometry = pages.geometry;
  mark.compressed = pages.compressed;
  mark.line = pages.line;
  mark.atTopOfSheet = pages.atTopOfSheet;
  return mark;
}

void returnToMark(PrintedPages& pages, const PrintedPagesMark& mark) {
  if (pages.pages.size() > mark.sheetCount) pages.pages.resize(mark.sheetCount);
  if (mark.sheetUnderWay && !pages.pages.empty()) pages.pages.back() = *mark.sheetUnderWay;
  pages.geometry = mark.geometry;
  pages.compressed = mark.compressed;
  pages.line = mark.line;
  pages.atTopOfSheet = mark.atTopOfSheet;
}

std::size_t firstSheetAfter(const PrintedPagesMark& mark) {
  // With 3 sheets at the mark, the index is 2 if the third was under way, else 3.
  return mark.sheetUnderWay ? mark.sheetCount - 1 : mark.sheetCount;
}

}  // namespace merlix
