#include "platform/linux/pdf_document.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <array>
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
  // The font's glyph of each byte, and the length of its character in UTF-8: a run's glyphs are
  // looked up here, not asked of cairo (which locks the font for each).
  std::array<unsigned long, 256> glyph{};
  std::array<int, 256> utf8Length{};
  // A run's glyphs, its clusters (one character, one glyph) and its text: kept from run to run.
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::string utf8;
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
  for (int byte = 0; byte < 256; ++byte) {
    pitches.glyph[static_cast<std::size_t>(byte)] = glyphs.glyphs[byte].index;
    pitches.utf8Length[static_cast<std::size_t>(byte)] =
        static_cast<int>(glyphsToUtf8(std::string(1, static_cast<char>(byte))).size());
  }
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
void drawRun(const Cairo& cairo, cairo_t* cr, Pitches& pitches, const PrintedRun& run, double x, double y) {
  const cairo_matrix_t& matrix = run.compressed ? pitches.compressed : pitches.normal;
  double step = run.compressed ? kPointsPerCompressedColumn : kPointsPerColumn;
  fontFor(cairo, cr, matrix);
  pitches.utf8 = glyphsToUtf8(run.text);
  pitches.glyphs.resize(run.text.size());
  pitches.clusters.resize(run.text.size());
  for (std::size_t i = 0; i < run.text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(run.text[i]);
    pitches.glyphs[i] = cairo_glyph_t{pitches.glyph[byte], x + static_cast<double>(i) * step, y};
    pitches.clusters[i] = cairo_text_cluster_t{pitches.utf8Length[byte], 1};
  }
  cairo.cairo_show_text_glyphs(cr, pitches.utf8.data(), static_cast<int>(pitches.utf8.size()), pitches.glyphs.data(),
                               static_cast<int>(pitches.glyphs.size()), pitches.clusters.data(),
                               static_cast<int>(pitches.clusters.size()), cairo_text_cluster_flags_t{});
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
void drawSheets(const Cairo& cairo, cairo_surface_t* surface, cairo_t* cr, Pitches& pitches,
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

  CairoPdfPart(const char* library, const std::string* path, const std::optional<PaperSize>& paperIn, PartRoom room,
               unsigned painter)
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
    if (painter > 0) drawWithFontsOf(painter);
    pitches = choosePitches(cairo, cr.get());
  }

  // cairo keeps one scaled font for each face, size and set of options, shared by every document
  // and locked on each use. The order of a screen's subpixels counts among the options but
  // changes nothing in a PDF (its glyphs are outlines, not pixels), so one order for each
  // painter gives each its own fonts.
  void drawWithFontsOf(unsigned painter) {
    static constexpr cairo_subpixel_order_t kOrders[kMostPartPainters] = {
        CAIRO_SUBPIXEL_ORDER_RGB, CAIRO_SUBPIXEL_ORDER_BGR, CAIRO_SUBPIXEL_ORDER_VRGB, CAIRO_SUBPIXEL_ORDER_VBGR};
    cairo_font_options_t* options = cairo.cairo_font_options_create();
    cairo.cairo_font_options_set_subpixel_order(options, kOrders[(painter - 1) % kMostPartPainters]);
    cairo.cairo_set_font_options(cr.get(), options);
    cairo.cairo_font_options_destroy(options);
  }

  // A failure of the room comes out as itself, not as the write error cairo makes of it.
  void raiseRoomFailure() const {
    if (memory && memory->failure) std::rethrow_exception(memory->failure);
  }
};

void CairoPartClose::operator()(CairoPdfPart* part) const { delete part; }

std::unique_ptr<CairoPdfPart, CairoPartClose> openCairoPart(const char* cairoLibrary, const std::string& path,
                                                            const std::optional<PaperSize>& paper) {
  return std::unique_ptr<CairoPdfPart, CairoPartClose>(new CairoPdfPart(cairoLibrary, &path, paper, {}, 0));
}

std::unique_ptr<CairoPdfPart, CairoPartClose> openCairoPartInMemory(const char* cairoLibrary,
                                                                    const std::optional<PaperSize>& paper,
                                                                    PartRoom room, unsigned painter) {
  return std::unique_ptr<CairoPdfPart, CairoPartClose>(
      new CairoPdfPart(cairoLibrary, nullptr, paper, std::move(room), painter));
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
                           const std::optional<PaperSize>& paper, PartRoom room, unsigned painter) {
  const auto part = openCairoPartInMemory(cairoLibrary, paper, std::move(room), painter);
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
