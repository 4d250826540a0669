#pragma once
// Printed sheets as a PDF document. The printed text of a sheet is a block: paperHeight lines
// at 6 lines per inch, and as wide as its widest line or the printed line width, whichever is
// more, at 10 characters per inch (compressed characters stand at 17 to the inch, as narrower
// letters of the same height). Every byte is drawn as its code page 437 glyph in a monospace
// font that has all of them, one character to a column, so the text can be copied out of the
// document as it was printed. Lines past the paper's length run on over the following sheets,
// as they would on a printer's continuous paper.
//
// Without a paper the page is the block itself (the paper of the printer settings, 80 by 66
// being 8 by 11 inches). On a paper the block is centred, scaled down uniformly where it does
// not fit inside a border of a quarter inch on every side, never up.
//
// The drawing library is loaded when the first document is made, not when the program starts.
// A missing library or font fails with 25 (device fault), the detail saying what to install.
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/paper_size.h"
#include "platform/printed_pages.h"

namespace merlix {

constexpr double kPointsPerColumn = 72.0 / 10.0;
constexpr double kPointsPerCompressedColumn = 72.0 / 17.0;
constexpr double kPointsPerLine = 72.0 / 6.0;
constexpr double kPaperBorder = 72.0 / 4.0;

// Where a sheet's block goes on its page: the page's size, the block's top left corner on it and
// the scale of the block (1 or less).
struct SheetPlacement {
  double pageWidth = 0;
  double pageHeight = 0;
  double x = 0;
  double y = 0;
  double scale = 1;
};

double printedLineWidth(const PrintedLine& line);
SheetPlacement placeSheet(const PrintedPage& page, const std::optional<PaperSize>& paper);

// The document of the sheets (at least one); title, in code page 437, goes in its information.
std::string pdfDocument(std::span<const PrintedPage> pages, std::string_view title,
                        const std::optional<PaperSize>& paper = std::nullopt);

// What a spooled document says of itself besides its creator (the program and its version) and
// its creation date (when the spool was made).
struct PdfInformation {
  std::string title;  // code page 437
};

// A long document made a worksheet at a time: each worksheet's pages are drawn once, into a part
// of a few hundred pages, and leave memory; a part is added once to the document spooled in the
// temporary directory (TMPDIR), and writing the document ends it with a bookmark for each
// worksheet at its first page. The spooled files go with the object, however it goes, and with the program when
// SIGINT, SIGTERM or SIGHUP ends it.
class PdfSpool {
 public:
  PdfSpool(std::optional<PaperSize> paper, PdfInformation information);
  ~PdfSpool();
  PdfSpool(const PdfSpool&) = delete;
  PdfSpool& operator=(const PdfSpool&) = delete;

  // The pages of one worksheet (none is allowed), and its bookmark in code page 437.
  void addWorksheet(std::span<const PrintedPage> pages, std::string_view bookmark);
  std::size_t pageCount() const;
  // The whole document so far, as a file in the temporary directory that stays until the next
  // call (nothing when there are no pages yet: empty).
  std::string assembled();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace merlix
