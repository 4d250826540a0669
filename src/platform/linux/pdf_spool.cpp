// The spooled document: the worksheets since the last assembly are drawn into one cairo part;
// an assembly copies the pages of the document assembled before and of that part into a new
// document with libqpdf, which then stands for both. Every assembly so reads two files, whatever
// the length of the run, and memory holds the pages of no finished worksheet.
#define POINTERHOLDER_TRANSITION 4  // qpdf with std::shared_ptr only
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <new>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/linux/pdf_document.h"
#include "platform/pdf_document.h"
#include "platform/text_encoding.h"

#ifndef MERLIX_VERSION
#define MERLIX_VERSION "unknown"
#endif

namespace merlix {
namespace {

struct Bookmark {
  std::string title;  // UTF-8
  std::size_t page = 0;
};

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

void addOutline(QPDF& pdf, const std::vector<QPDFPageObjectHelper>& pages, const std::vector<Bookmark>& bookmarks) {
  if (bookmarks.empty()) return;
  QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
  QPDFObjectHandle previous;
  for (const Bookmark& bookmark : bookmarks) {
    QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(bookmark.title));
    item.replaceKey("/Parent", outlines);
    QPDFObjectHandle destination = QPDFObjectHandle::newArray();
    destination.appendItem(pages.at(bookmark.page).getObjectHandle());
    destination.appendItem(QPDFObjectHandle::newName("/Fit"));
    item.replaceKey("/Dest", destination);
    if (previous.isInitialized()) {
      previous.replaceKey("/Next", item);
      item.replaceKey("/Prev", previous);
    } else {
      outlines.replaceKey("/First", item);
    }
    previous = item;
  }
  outlines.replaceKey("/Last", previous);
  outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(bookmarks.size())));
  pdf.getRoot().replaceKey("/Outlines", outlines);
  pdf.getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
}

}  // namespace

struct PdfSpool::Parts {
  std::optional<PaperSize> paper;
  std::string title;  // UTF-8
  std::string created;
  std::string directory;
  int files = 0;  // names made so far, for new ones
  std::unique_ptr<CairoPdfPart, CairoPartClose> part;
  std::string partPath;
  std::string document;  // the last assembly, or empty
  std::size_t pages = 0;
  std::vector<Bookmark> bookmarks;

  std::string newName() { return directory + "/" + std::to_string(++files) + ".pdf"; }

  void assemble() {
    const std::string path = newName();
    try {
      QPDF pdf;
      pdf.emptyPDF();
      QPDFPageDocumentHelper outPages(pdf);
      std::vector<std::unique_ptr<QPDF>> inputs;  // the pages' streams are read from them as written
      for (const std::string* input : {&document, &partPath}) {
        if (input->empty()) continue;
        inputs.push_back(std::make_unique<QPDF>());
        inputs.back()->processFile(input->c_str());
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*inputs.back()).getAllPages())
          outPages.addPage(page, false);
      }
      addOutline(pdf, outPages.getAllPages(), bookmarks);
      QPDFObjectHandle info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
      info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
      info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString("Merlix " MERLIX_VERSION));
      info.replaceKey("/CreationDate", QPDFObjectHandle::newString(created));
      pdf.getTrailer().replaceKey("/Info", info);
      QPDFWriter writer(pdf, path.c_str());
      writer.setObjectStreamMode(qpdf_o_generate);
      writer.write();
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const MerlixError&) {
      throw;
    } catch (const std::exception& failure) {
      std::filesystem::remove(path);
      fail(kDeviceFault, std::string("cannot put the PDF together: ") + failure.what());
    }
    std::error_code ignored;
    if (!document.empty()) std::filesystem::remove(document, ignored);
    if (!partPath.empty()) std::filesystem::remove(partPath, ignored);
    document = path;
    partPath.clear();
  }
};

PdfSpool::PdfSpool(std::optional<PaperSize> paper, PdfInformation information) : parts_(std::make_unique<Parts>()) {
  parts_->paper = paper;
  parts_->title = cp437ToUtf8(information.title);
  parts_->created = pdfDateNow();
  parts_->directory = spoolDirectory();
}

PdfSpool::~PdfSpool() {
  parts_->part.reset();
  std::error_code ignored;
  std::filesystem::remove_all(parts_->directory, ignored);
}

void PdfSpool::addWorksheet(std::span<const PrintedPage> pages, std::string_view bookmark) {
  if (pages.empty()) return;
  Parts& parts = *parts_;
  if (!parts.part) {
    parts.partPath = parts.newName();
    parts.part = openCairoPart(kCairoLibrary, parts.partPath, parts.paper);
  }
  drawOnPart(*parts.part, pages);
  parts.bookmarks.push_back(Bookmark{cp437ToUtf8(bookmark), parts.pages});
  for (const PrintedPage& page : pages) parts.pages += pdfPagesOf(page);
}

std::size_t PdfSpool::pageCount() const { return parts_->pages; }

std::string PdfSpool::assembled() {
  Parts& parts = *parts_;
  if (parts.part) {
    finishCairoPart(*parts.part);
    parts.part.reset();
    parts.assemble();
  }
  return parts.document;
}

}  // namespace merlix
