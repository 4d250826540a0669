#include "platform/linux/pdf_document.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/linux/cairo_library.h"
#include "platform/pdf_document.h"
#include "platform/text_encoding.h"

namespace merlix {
namespace {

// The font looked for through fontconfig; another monospace font with every glyph will do.
constexpr const char* kFontFamily = "DejaVu Sans Mono";

using Cairo = CairoLibrary;
using Glyphs = CairoGlyphs;

void check(const Cairo& cairo, cairo_status_t status, const char* what) { checkCairo(cairo, status, what); }

// The two pitches of the printer: the font stretched so one character takes one column, at
// the height of a 12 point font in both.
struct Pitches {
  cairo_matrix_t normal{};
  cairo_matrix_t compressed{};
  double baseline = 0;  // from the top of a line
};

cairo_matrix_t scaleMatrix(double x, double y) { return cairo_matrix_t{x, 0, 0, y, 0, 0}; }

cairo_scaled_font_t* fontFor(const Cairo& cairo, cairo_t* cr, const cairo_matrix_t& matrix) {
  cairo.cairo_set_font_matrix(cr, &matrix);
  cairo_scaled_font_t* font = cairo.cairo_get_scaled_font(cr);
  check(cairo, cairo.cairo_scaled_font_status(font), "font");
  return font;
}

// Finds the font and sizes it; a font without a glyph for each of the 256 bytes would print
// some characters as empty boxes, so it is refused.
Pitches choosePitches(const Cairo& cairo, cairo_t* cr) {
  cairo.cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  constexpr double kProbeSize = 100;
  cairo_scaled_font_t* probe = fontFor(cairo, cr, scaleMatrix(kProbeSize, kProbeSize));

  std::string bytes(256, '\0');
  for (int byte = 0; byte < 256; ++byte) bytes[static_cast<std::size_t>(byte)] = static_cast<char>(byte);
  Glyphs glyphs(cairo, probe, 0, 0, glyphsToUtf8(bytes));
  bool complete = glyphs.count == 256;
  for (int i = 0; complete && i < glyphs.count; ++i) complete = glyphs.glyphs[i].index != 0;
  if (!complete)
    fail(kDeviceFault, std::string("no font with every code page 437 character for the PDF: install ") + kFontFamily +
                           " (Debian package fonts-dejavu-core)");

  cairo_text_extents_t zero{};
  cairo_glyph_t digit = glyphs.glyphs[static_cast<unsigned char>('0')];
  cairo.cairo_scaled_font_glyph_extents(probe, &digit, 1, &zero);
  if (zero.x_advance <= 0) fail(kDeviceFault, std::string("the font for the PDF has no width: ") + kFontFamily);
  double height = kPointsPerColumn / zero.x_advance * kProbeSize;
  Pitches pitches;
  pitches.normal = scaleMatrix(height, height);
  pitches.compressed = scaleMatrix(kPointsPerCompressedColumn / zero.x_advance * kProbeSize, height);

  cairo_font_extents_t extents{};
  cairo.cairo_scaled_font_extents(fontFor(cairo, cr, pitches.normal), &extents);
  pitches.baseline = (kPointsPerLine - (extents.ascent + extents.descent)) / 2 + extents.ascent;
  return pitches;
}

double runWidth(const PrintedRun& run) {
  return static_cast<double>(run.text.size()) * (run.compressed ? kPointsPerCompressedColumn : kPointsPerColumn);
}

// Each character in its own column, whatever the font's own advance says.
void drawRun(const Cairo& cairo, cairo_t* cr, const Pitches& pitches, const PrintedRun& run, double x, double y) {
  const cairo_matrix_t& matrix = run.compressed ? pitches.compressed : pitches.normal;
  double step = run.compressed ? kPointsPerCompressedColumn : kPointsPerColumn;
  cairo_scaled_font_t* font = fontFor(cairo, cr, matrix);
  std::string utf8 = glyphsToUtf8(run.text);
  Glyphs glyphs(cairo, font, x, y, utf8);
  if (glyphs.count == static_cast<int>(run.text.size())) {
    for (int i = 0; i < glyphs.count; ++i) {
      glyphs.glyphs[i].x = x + i * step;
      glyphs.glyphs[i].y = y;
    }
  }
  cairo.cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs.glyphs, glyphs.count,
                               glyphs.clusters, glyphs.clusterCount, glyphs.flags);
}

struct SurfaceDestroy {
  const Cairo* cairo;
  void operator()(cairo_surface_t* surface) const { cairo->cairo_surface_destroy(surface); }
};
struct ContextDestroy {
  const Cairo* cairo;
  void operator()(cairo_t* cr) const { cairo->cairo_destroy(cr); }
};

// Each sheet on its page, as many pages as its lines take.
void drawSheets(const Cairo& cairo, cairo_surface_t* surface, cairo_t* cr, const Pitches& pitches,
                std::span<const PrintedPage> pages, const std::optional<PaperSize>& paper) {
  for (const PrintedPage& page : pages) {
    const SheetPlacement place = placeSheet(page, paper);
    std::size_t sheetLines = static_cast<std::size_t>(std::max(1, page.geometry.paperHeight));
    std::size_t first = 0;
    do {
      cairo.cairo_pdf_surface_set_size(surface, place.pageWidth, place.pageHeight);
      cairo.cairo_save(cr);
      cairo.cairo_translate(cr, place.x, place.y);
      cairo.cairo_scale(cr, place.scale, place.scale);
      std::size_t end = std::min(page.lines.size(), first + sheetLines);
      for (std::size_t i = first; i < end; ++i) {
        double x = 0;
        double y = static_cast<double>(i - first) * kPointsPerLine + pitches.baseline;
        for (const PrintedRun& run : page.lines[i].runs) {
          drawRun(cairo, cr, pitches, run, x, y);
          x += runWidth(run);
        }
      }
      cairo.cairo_restore(cr);
      cairo.cairo_show_page(cr);
      check(cairo, cairo.cairo_status(cr), "page");
      first = end;
    } while (first < page.lines.size());
  }
}

}  // namespace

// What a part drawn into memory holds so far, and the failure of its room, if any.
struct PartMemory {
  std::string bytes;
  PartRoom room;
  std::exception_ptr failure;
};

cairo_status_t appendToPart(void* closure, const unsigned char* data, unsigned int length) {
  auto& memory = *static_cast<PartMemory*>(closure);
  if (memory.failure) return CAIRO_STATUS_WRITE_ERROR;
  try {
    if (memory.room) memory.room(length);
    memory.bytes.append(reinterpret_cast<const char*>(data), length);
  } catch (...) {
    // Kept to be thrown past cairo, which only learns that the bytes did not go.
    memory.failure = std::current_exception();
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

// A document being drawn into a file or into memory; the cairo objects go with it.
struct CairoPdfPart {
  Cairo cairo;
  std::unique_ptr<PartMemory> memory;  // none for a file
  std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface;
  std::unique_ptr<cairo_t, ContextDestroy> cr;
  Pitches pitches;
  std::optional<PaperSize> paper;

  CairoPdfPart(const char* library, const std::string* path, const std::optional<PaperSize>& paperIn, PartRoom room)
      : cairo(library),
        memory(path ? nullptr : std::make_unique<PartMemory>(PartMemory{{}, std::move(room), nullptr})),
        surface(path ? cairo.cairo_pdf_surface_create(path->c_str(), 72, 72)
                     : cairo.cairo_pdf_surface_create_for_stream(appendToPart, memory.get(), 72, 72),
                SurfaceDestroy{&cairo}),
        cr(nullptr, ContextDestroy{&cairo}),
        paper(paperIn) {
    check(cairo, cairo.cairo_surface_status(surface.get()), "document");
    cr.reset(cairo.cairo_create(surface.get()));
    check(cairo, cairo.cairo_status(cr.get()), "drawing");
    pitches = choosePitches(cairo, cr.get());
  }

  // A failure of the room comes out as itself, not as the write error cairo makes of it.
  void raiseRoomFailure() const {
    if (memory && memory->failure) std::rethrow_exception(memory->failure);
  }
};

void CairoPartClose::operator()(CairoPdfPart* part) const { delete part; }

std::unique_ptr<CairoPdfPart, CairoPartClose> openCairoPart(const char* cairoLibrary, const std::string& path,
                                                            const std::optional<PaperSize>& paper) {
  return std::unique_ptr<CairoPdfPart, CairoPartClose>(new CairoPdfPart(cairoLibrary, &path, paper, {}));
}

std::unique_ptr<CairoPdfPart, CairoPartClose> openCairoPartInMemory(const char* cairoLibrary,
                                                                    const std::optional<PaperSize>& paper,
                                                                    PartRoom room) {
  return std::unique_ptr<CairoPdfPart, CairoPartClose>(new CairoPdfPart(cairoLibrary, nullptr, paper, std::move(room)));
}

void drawOnPart(CairoPdfPart& part, std::span<const PrintedPage> pages) {
  try {
    drawSheets(part.cairo, part.surface.get(), part.cr.get(), part.pitches, pages, part.paper);
  } catch (...) {
    part.raiseRoomFailure();
    throw;
  }
}

void finishCairoPart(CairoPdfPart& part) {
  part.cr.reset();
  part.cairo.cairo_surface_finish(part.surface.get());
  part.raiseRoomFailure();
  check(part.cairo, part.cairo.cairo_surface_status(part.surface.get()), "document");
}

std::string finishCairoPartInMemory(CairoPdfPart& part) {
  finishCairoPart(part);
  return std::move(part.memory->bytes);
}

std::string cairoPartBytes(const char* cairoLibrary, std::span<const PrintedPage> pages,
                           const std::optional<PaperSize>& paper, PartRoom room) {
  const auto part = openCairoPartInMemory(cairoLibrary, paper, std::move(room));
  drawOnPart(*part, pages);
  return finishCairoPartInMemory(*part);
}

std::string cairoPdfDocument(const char* cairoLibrary, std::span<const PrintedPage> pages, std::string_view title,
                             const std::optional<PaperSize>& paper) {
  if (pages.empty()) fail(kBadArgument, "a PDF needs at least one page");
  Cairo cairo(cairoLibrary);
  std::string document;
  {
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
        cairo.cairo_pdf_surface_create_for_stream(appendToString, &document, 72, 72), SurfaceDestroy{&cairo});
    check(cairo, cairo.cairo_surface_status(surface.get()), "document");
    if (cairo.cairo_pdf_surface_set_metadata) {
      cairo.cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Merlix");
      if (!title.empty())
        cairo.cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, cp437ToUtf8(title).c_str());
    }
    std::unique_ptr<cairo_t, ContextDestroy> cr(cairo.cairo_create(surface.get()), ContextDestroy{&cairo});
    check(cairo, cairo.cairo_status(cr.get()), "drawing");
    Pitches pitches = choosePitches(cairo, cr.get());
    drawSheets(cairo, surface.get(), cr.get(), pitches, pages, paper);
    cr.reset();
    cairo.cairo_surface_finish(surface.get());
    check(cairo, cairo.cairo_surface_status(surface.get()), "document");
  }
  return document;
}

std::string pdfDocument(std::span<const PrintedPage> pages, std::string_view title,
                        const std::optional<PaperSize>& paper) {
  return cairoPdfDocument(kCairoLibrary, pages, title, paper);
}

}  // namespace merlix
