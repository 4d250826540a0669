// The spooled document: the worksheets are drawn into cairo parts of a few hundred pages, in
// memory, each copied into the assembled file once it is full or the document is wanted. Memory
// so holds the pages of one part at most (more only for a single longer worksheet). With side
// threads, the parts after the first are drawn on the ordered work (ordered_work.h), a few side
// by side, and copied in the order they were given; memory then holds the pages of the parts
// out at once, at most kMostPartsOut.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "platform/error.h"
#include "platform/linux/ending_signals.h"
#include "platform/linux/live_temporary.h"
#include "platform/linux/pdf_assembly.h"
#include "platform/linux/pdf_document.h"
#include "platform/linux/qpdf_library.h"
#include "platform/ordered_work.h"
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

constexpr int kDocumentSlot = 0;
// Parts drawn side by side: at most this many threads, and parts given out at once.
constexpr unsigned kMostPainters = kMostPartPainters;
constexpr std::size_t kMostPartsOut = kMostPainters + 1;
constexpr const char* kDocumentName = "document.pdf";

// The spool directory in TMPDIR, armed for the signal handlers (removed, whatever it holds, when
// the run is ended by a signal) as long as the object lives.
struct SpoolDirectory {
  std::string path;
  int parentFd = -1;
  int fd = -1;
  bool armed = false;

  SpoolDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string parent = tmp && *tmp ? tmp : "/tmp";
    path = parent + "/merlix-pdf-XXXXXX";
    // An ending signal between making the directory and arming its removal would leave it.
    const BlockedEndingSignals blocked;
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

// A part given out: its pages, and the bytes drawn of them.
struct PartOut {
  std::vector<PrintedPage> pages;
  std::string bytes;
};

struct PdfSpool::Parts {
  std::optional<PaperSize> paper;
  PdfTail tail;
  SpoolDirectory directory;
  std::unique_ptr<CairoPdfPart, CairoPartClose> part;  // drawn here, a worksheet at a time
  std::size_t partPages = 0;
  std::size_t pages = 0;  // assembled and in the parts
  std::size_t partsDrawn = 0;
  PdfAssembly document;
  bool assembledOnce = false;
  std::vector<PrintedPage> collecting;  // the worksheets of the next part to give out
  std::size_t collectingPages = 0;
  // The parts given out, by number: the ordered work's pieces, out at once at most as many as
  // there are places, each in the place of its number (a place is used again only once its
  // part is assembled).
  std::array<PartOut, kMostPartsOut> out;
  std::size_t given = 0;              // the parts given out so far
  std::size_t assembled = 0;          // of those, assembled
  std::atomic<unsigned> painters{0};  // the threads that draw them, numbered as they start
  std::unique_ptr<OrderedWork> work;  // last: its threads end before what they draw goes

  bool paintsAside() const { return work && work->threads() > 0 && assembledOnce && !part; }

  void startWork() {
    const OrderedWorkSettings settings{.pieces = 0,
                                       .threads = std::min(sideThreadCount(), kMostPainters),
                                       .mostBytes = kMostBytesAhead,
                                       .start = {},
                                       .growing = true};
    work = std::make_unique<OrderedWork>(settings, [this]() -> PieceFormatter {
      const unsigned painter = ++painters;
      return [this, painter](std::size_t piece, PieceRoom& room) {
        PartOut& drawn = out[piece % out.size()];
        drawn.bytes = cairoPartBytes(
            kCairoLibrary, drawn.pages, paper, [&room](std::size_t bytes) { room.take(bytes); }, painter);
      };
    });
  }

  void collect(std::span<const PrintedPage> sheets, std::size_t added) {
    if (collectingPages >= kPartPages) giveOut();
    collecting.insert(collecting.end(), sheets.begin(), sheets.end());
    collectingPages += added;
  }

  void giveOut() {
    while (given - assembled >= out.size()) assembleOldest();
    out[given % out.size()].pages = std::move(collecting);
    collecting.clear();
    collectingPages = 0;
    work->add();
    ++given;
  }

  void append(const std::string& bytes) {
    appendPdfPartBytes(document, "part " + std::to_string(++partsDrawn), bytes, kQpdfLibrary);
  }

  void assembleOldest() {
    const std::size_t piece = assembled++;
    PartOut& oldest = out[piece % out.size()];
    struct HandedBack {
      OrderedWork& work;
      std::size_t piece;
      PartOut& part;
      ~HandedBack() {
        part.pages = {};
        part.bytes = {};
        work.handBack(piece);
      }
    } handedBack{*work, piece, oldest};
    if (work->await(piece) == PieceState::InPlace) oldest.bytes = cairoPartBytes(kCairoLibrary, oldest.pages, paper);
    append(oldest.bytes);
  }

  void assemblePart() {
    const std::string bytes = finishCairoPartInMemory(*part);
    part.reset();
    partPages = 0;
    append(bytes);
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
  parts_->startWork();
}

PdfSpool::~PdfSpool() {
  parts_->work.reset();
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
    if (!parts.part) parts.part = openCairoPartInMemory(kCairoLibrary, parts.paper);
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
  if (!parts.collecting.empty()) parts.giveOut();
  while (parts.assembled < parts.given) parts.assembleOldest();
  writePdfTail(parts.document, parts.tail);
  return parts.document.path;
}

}  // namespace merlix
