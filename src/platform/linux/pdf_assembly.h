#pragma once
// One PDF file put together from complete PDF documents (the spooled parts), written by the
// program itself: the objects of each part's pages are copied into the file under new numbers
// as the part comes, one part in memory at a time, and the part can go. The file grows by its
// parts only; what ties them into one document (the page tree, the bookmarks, the document's
// information, the cross-reference table) is a tail written after the last part, and taken off
// again before the next part is added. So each part is read once, whatever the length of the
// document, and memory holds the numbers of the objects, not the pages. The parts' objects
// other than streams go into compressed object streams, and the cross-reference table is a
// compressed stream too (PDF 1.5).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace merlix {

struct PdfBookmark {
  std::string title;  // code page 437
  std::size_t page = 0;
};

struct PdfTail {
  std::string title;    // code page 437
  std::string creator;  // ASCII
  std::string created;  // a PDF date, "D:20240131120000Z"
  std::vector<PdfBookmark> bookmarks;
};

struct PdfAssembly {
  std::string path;
  int fd = -1;
  std::uint64_t bodyLength = 0;            // the header and the parts' objects, before the tail
  std::vector<std::uint64_t> offsets;      // of object n at n - 1; its index in its object stream, if in one
  std::vector<std::uint32_t> streamOf;     // of object n at n - 1: the object stream holding it, 0 for none
  std::vector<std::uint32_t> pageObjects;  // the number of each page's object, in order
};

// Makes the file at path (which must not be there) with the document's header.
void openPdfAssembly(PdfAssembly& assembly, const std::string& path);
void closePdfAssembly(PdfAssembly& assembly);

// Copies the pages of the PDF document at partPath, and all they use, to the end of the body. A
// part as cairo writes them (a cross-reference table, a flat page tree) is read by the program
// itself; qpdf reads any other.
void appendPdfPart(PdfAssembly& assembly, const std::string& partPath, const char* qpdfLibrary);
// The same for a document in memory; name says which in a failure.
void appendPdfPartBytes(PdfAssembly& assembly, const std::string& name, std::string_view bytes,
                        const char* qpdfLibrary);

// Ends the file with the tail: afterwards the file is a complete document of every page so far.
void writePdfTail(PdfAssembly& assembly, const PdfTail& tail);

// A PDF text string of a code page 437 text: printable ASCII as it is, anything else UTF-16
// with its byte order mark, in hexadecimal.
std::string pdfTextString(const std::string& cp437);

}  // namespace merlix
