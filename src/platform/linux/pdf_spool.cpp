// The spooled document: the worksheets are drawn into cairo parts of a few hundred pages, each
// copied into the assembled file once it is full or the document is wanted, and then removed.
// Memory so holds the pages of one part at most (more only for a single longer worksheet).
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/error.h"
#include "platform/linux/live_temporary.h"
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

constexpr int kDocumentSlot = 0, kPartSlot = 1;
constexpr const char* kDocumentName = "document.pdf";

// The spool directory in TMPDIR, held for the signal handlers (removed, whatever it holds, when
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
  bool held = false;

  SpoolDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string parent = tmp && *tmp ? tmp : "/tmp";
    path = parent + "/merlix-pdf-XXXXXX";
    if (!::mkdtemp(path.data()))
      fail(errorNumberForErrno(errno), "cannot make a spool directory for the PDF in " + parent);
    parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd >= 0 && fd >= 0) held = holdSpoolDirectory(parentFd, path.substr(parent.size() + 1).c_str(), fd);
  }
  ~SpoolDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    if (held) releaseSpoolDirectory();
    if (fd >= 0) ::close(fd);
    if (parentFd >= 0) ::close(parentFd);
  }
  SpoolDirectory(const SpoolDirectory&) = delete;
  SpoolDirectory& operator=(const SpoolDirectory&) = delete;

  void holdFile(int slot, const std::string& name) const {
    if (held) holdSpoolFile(slot, name.c_str());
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
  std::size_t pages = 0;  // assembled and in the part
  PdfAssembly document;

  // The next part's file, named for the signal handlers before it is made.
  std::string newPart() {
    const std::string name = std::to_string(++files) + ".pdf";
    directory.holdFile(kPartSlot, name);
    return directory.path + "/" + name;
  }

  void assemblePart() {
    finishCairoPart(*part);
    part.reset();
    if (!endsWhole(partPath)) fail(kDiskFull, partPath + ": cannot write");
    appendPdfPart(document, partPath, kQpdfLibrary);
    std::error_code ignored;
    std::filesystem::remove(partPath, ignored);
    directory.holdFile(kPartSlot, "");
    partPath.clear();
    partPages = 0;
  }
};

PdfSpool::PdfSpool(std::optional<PaperSize> paper, PdfInformation information) : parts_(std::make_unique<Parts>()) {
  parts_->paper = paper;
  parts_->tail.title = std::move(information.title);
  parts_->tail.creator = "Merlix " MERLIX_VERSION;
  parts_->tail.created = pdfDateNow();
  parts_->directory.holdFile(kDocumentSlot, kDocumentName);
  openPdfAssembly(parts_->document, parts_->directory.path + "/" + kDocumentName);
}

PdfSpool::~PdfSpool() {
  parts_->part.reset();
  closePdfAssembly(parts_->document);
}

void PdfSpool::addWorksheet(std::span<const PrintedPage> pages, std::string_view bookmark) {
  if (pages.empty()) return;
  Parts& parts = *parts_;
  if (parts.part && parts.partPages >= kPartPages) parts.assemblePart();
  if (!parts.part) {
    parts.partPath = parts.newPart();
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
