// The spooled document: the worksheets are drawn into cairo parts of a few hundred pages, each
// copied into the assembled file once it is full or the document is wanted, and then removed.
// Memory so holds the pages of one part at most (more only for a single longer worksheet).
// With side threads, the parts after the first are drawn on a few of them side by side
// (pdf_part_painters.h) and copied in the order they were given; memory then holds the pages of
// the parts out at once, at most kMostPartsOut.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <vector>

#include "platform/error.h"
#include "platform/linux/live_temporary.h"
#include "platform/linux/pdf_assembly.h"
#include "platform/linux/pdf_document.h"
#include "platform/linux/pdf_part_painters.h"
#include "platform/linux/qpdf_library.h"
#include "platform/pdf_document.h"
#include "platform/side_thread.h"

#ifndef MERLIX_VERSION
#define MERLIX_VERSION "unknown"
#endif

namespace merlix {
namespace {

// A part is full at this many pages: enough that its copy of the font costs little beside its
// pages, few enough that reading it back takes little memory.
constexpr std::size_t kPartPages = 256;

constexpr int kDocumentSlot = 0, kPartSlot = 1;
// Parts drawn side by side: at most this many threads, and parts given out at once.
constexpr unsigned kMostPainters = 3;
constexpr std::size_t kMostPartsOut = kMostPainters + 1;
static_assert(kMostPartsOut < kSpoolFiles, "a slot of the spool directory for each part out");
constexpr const char* kDocumentName = "document.pdf";

// The spool directory in TMPDIR, armed for the signal handlers (removed, whatever it holds, when
// the run is ended by a signal) as long as the object lives.
// cairo leaves a part it could not write to the end without saying so; a whole one ends with
// the end-of-file mark, one cut short by a full disk (or a file size limit) does not.
bool endsWhole(const std::string& path) {
  std::ifstream part(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = part.tellg();
  if (!part || size < 6) return false;
  char tail[6];
  part.seekg(size - 6);
  part.read(tail, 6);
  return part && std::string_view(tail, 6).find("%%EOF") != std::string_view::npos;
}

struct SpoolDirectory {
  std::string path;
  int parentFd = -1;
  int fd = -1;
  bool armed = false;

  SpoolDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string parent = tmp && *tmp ? tmp : "/tmp";
    path = parent + "/merlix-pdf-XXXXXX";
    if (!::mkdtemp(path.data()))
      fail(errorNumberForErrno(errno), "cannot make a spool directory for the PDF in " + parent);
    parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd >= 0 && fd >= 0) armed = armSpoolDirectory(parentFd, path.substr(parent.size() + 1).c_str(), fd);
  }
  ~SpoolDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    if (armed) releaseSpoolDirectory();
    if (fd >= 0) ::close(fd);
    if (parentFd >= 0) ::close(parentFd);
  }
  SpoolDirectory(const SpoolDirectory&) = delete;
  SpoolDirectory& operator=(const SpoolDirectory&) = delete;

  void armFile(int slot, const std::string& name) const {
    if (armed) armSpoolFile(slot, name.c_str());
  }
};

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
  SpoolDirectory directory;
  int files = 0;  // names made so far, for new ones
  std::unique_ptr<CairoPdfPart, CairoPartClose> part;
  std::string partPath;
  std::size_t partPages = 0;
  std::size_t pages = 0;  // assembled and in the parts
  PdfAssembly document;
  bool assembledOnce = false;
  std::unique_ptr<PaintedPart> collecting;    // the worksheets of the next part to give out
  std::vector<int> freeSlots;                 // of the spool directory, for the parts given out
  std::unique_ptr<PdfPartPainters> painters;  // last: stopped before the parts' files go

  // The next part's file, named for the signal handlers before it is made.
  std::string newPart(int slot = kPartSlot) {
    const std::string name = std::to_string(++files) + ".pdf";
    directory.armFile(slot, name);
    return directory.path + "/" + name;
  }

  bool paintsAside() const { return painters && painters->running() && assembledOnce && !part; }

  void collect(std::span<const PrintedPage> sheets, std::size_t added) {
    if (collecting && collecting->pageCount >= kPartPages) giveOut();
    if (!collecting) collecting = std::make_unique<PaintedPart>();
    collecting->pages.insert(collecting->pages.end(), sheets.begin(), sheets.end());
    collecting->pageCount += added;
  }

  void giveOut() {
    while (painters->given() >= std::min(kMostPartsOut, freeSlots.size())) assembleOldest();
    collecting->slot = freeSlots.back();
    freeSlots.pop_back();
    collecting->path = newPart(collecting->slot);
    painters->give(std::move(collecting));
  }

  void assembleOldest() {
    const std::unique_ptr<PaintedPart> painted = painters->takeOldest();
    auto removed = [&] {
      std::error_code ignored;
      std::filesystem::remove(painted->path, ignored);
      directory.armFile(painted->slot, "");
      freeSlots.push_back(painted->slot);
    };
    try {
      if (painted->failure) std::rethrow_exception(painted->failure);
      if (!endsWhole(painted->path)) fail(kDiskFull, painted->path + ": cannot write");
      appendPdfPart(document, painted->path, kQpdfLibrary);
    } catch (...) {
      removed();
      throw;
    }
    removed();
  }

  void assemblePart() {
    finishCairoPart(*part);
    part.reset();
    if (!endsWhole(partPath)) fail(kDiskFull, partPath + ": cannot write");
    appendPdfPart(document, partPath, kQpdfLibrary);
    std::error_code ignored;
    std::filesystem::remove(partPath, ignored);
    directory.armFile(kPartSlot, "");
    partPath.clear();
    partPages = 0;
    assembledOnce = true;
  }
};

PdfSpool::PdfSpool(std::optional<PaperSize> paper, PdfInformation information) : parts_(std::make_unique<Parts>()) {
  parts_->paper = paper;
  parts_->tail.title = std::move(information.title);
  parts_->tail.creator = "Merlix " MERLIX_VERSION;
  parts_->tail.created = pdfDateNow();
  parts_->directory.armFile(kDocumentSlot, kDocumentName);
  openPdfAssembly(parts_->document, parts_->directory.path + "/" + kDocumentName);
  for (int slot = kSpoolFiles - 1; slot > kPartSlot; --slot) parts_->freeSlots.push_back(slot);
  parts_->painters = std::make_unique<PdfPartPainters>(std::min(sideThreadCount(), kMostPainters), paper);
}

PdfSpool::~PdfSpool() {
  parts_->painters.reset();
  parts_->part.reset();
  closePdfAssembly(parts_->document);
}

void PdfSpool::addWorksheet(std::span<const PrintedPage> pages, std::string_view bookmark) {
  if (pages.empty()) return;
  Parts& parts = *parts_;
  std::size_t added = 0;
  for (const PrintedPage& page : pages) added += pdfPagesOf(page);
  if (parts.paintsAside()) {
    parts.collect(pages, added);
  } else {
    if (parts.part && parts.partPages >= kPartPages) parts.assemblePart();
    if (!parts.part) {
      parts.partPath = parts.newPart();
      parts.part = openCairoPart(kCairoLibrary, parts.partPath, parts.paper);
    }
    drawOnPart(*parts.part, pages);
    parts.partPages += added;
  }
  parts.tail.bookmarks.push_back(PdfBookmark{std::string(bookmark), parts.pages});
  parts.pages += added;
}

std::size_t PdfSpool::pageCount() const { return parts_->pages; }

std::string PdfSpool::assembled() {
  Parts& parts = *parts_;
  if (parts.pages == 0) return {};
  if (parts.part) parts.assemblePart();
  if (parts.collecting) parts.giveOut();
  while (parts.painters && parts.painters->given() > 0) parts.assembleOldest();
  writePdfTail(parts.document, parts.tail);
  return parts.document.path;
}

}  // namespace merlix
