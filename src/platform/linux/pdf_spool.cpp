// The spooled document: the worksheets are drawn into cairo parts of a few hundred pages, each
// copied into the assembled file once it is full or the document is wanted, and then removed.
// Memory so holds the pages of one part at most (more only for a single longer worksheet).
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/error.h"
#include "platform/linux/pdf_assembly.h"
#include "platform/linux/pdf_document.h"
#include "platform/linux/qpdf_library.h"
#include "platform/pdf_document.h"

#ifndef MERLIX_VERSION
#define MERLIX_VERSION "unknown"
#endif

namespace merlix {
namespace {

// A part is full at this many pages: enough that its copy of the font costs little beside its
// pages, few enough that reading it back takes little memory.
constexpr std::size_t kPartPages = 256;

std::string spoolDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/merlix-pdf-XXXXXX";
  if (!::mkdtemp(pattern.data()))
    fail(errorNumberForErrno(errno), "cannot make a spool directory for the PDF in " + pattern);
  return pattern;
}

// The PDF date of now, in universal time.
std::string pdfDateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "D:%Y%m%d%H%M%SZ", &utc);
  return text;
}

std::size_t pdfPagesOf(const PrintedPage& page) {
  const std::size_t lines = static_cast<std::size_t>(std::max(1, page.geometry.paperHeight));
  return std::max<std::size_t>(1, (page.lines.size() + lines - 1) / lines);
}

}  // namespace

struct PdfSpool::Parts {
  std::optional<PaperSize> paper;
  PdfTail tail;
  std::string directory;
  int files = 0;  // names made so far, for new ones
  std::unique_ptr<CairoPdfPart, CairoPartClose> part;
  std::string partPath;
  std::size_t partPages = 0;
  std::size_t pages = 0;  // assembled and in the part
  PdfAssembly document;

  std::string newName() { return directory + "/" + std::to_string(++files) + ".pdf"; }

  void assemblePart() {
    finishCairoPart(*part);
    part.reset();
    appendPdfPart(document, partPath, kQpdfLibrary);
    std::error_code ignored;
    std::filesystem::remove(partPath, ignored);
    partPath.clear();
    partPages = 0;
  }
};

PdfSpool::PdfSpool(std::optional<PaperSize> paper, PdfInformation information) : parts_(std::make_unique<Parts>()) {
  parts_->paper = paper;
  parts_->tail.title = std::move(information.title);
  parts_->tail.creator = "Merlix " MERLIX_VERSION;
  parts_->tail.created = pdfDateNow();
  parts_->directory = spoolDirectory();
  try {
    openPdfAssembly(parts_->document, parts_->directory + "/document.pdf");
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove_all(parts_->directory, ignored);
    throw;
  }
}

PdfSpool::~PdfSpool() {
  parts_->part.reset();
  closePdfAssembly(parts_->document);
  std::error_code ignored;
  std::filesystem::remove_all(parts_->directory, ignored);
}

void PdfSpool::addWorksheet(std::span<const PrintedPage> pages, std::string_view bookmark) {
  if (pages.empty()) return;
  Parts& parts = *parts_;
  if (parts.part && parts.partPages >= kPartPages) parts.assemblePart();
  if (!parts.part) {
    parts.partPath = parts.newName();
    parts.part = openCairoPart(kCairoLibrary, parts.partPath, parts.paper);
  }
  drawOnPart(*parts.part, pages);
  parts.tail.bookmarks.push_back(PdfBookmark{std::string(bookmark), parts.pages});
  std::size_t added = 0;
  for (const PrintedPage& page : pages) added += pdfPagesOf(page);
  parts.pages += added;
  parts.partPages += added;
}

std::size_t PdfSpool::pageCount() const { return parts_->pages; }

std::string PdfSpool::assembled() {
  Parts& parts = *parts_;
  if (parts.pages == 0) return {};
  if (parts.part) parts.assemblePart();
  writePdfTail(parts.document, parts.tail);
  return parts.document.path;
}

}  // namespace merlix
