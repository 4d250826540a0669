// The drawn pages through cairo: lines stroked, each text set glyph by glyph at the fixed
// advance of its size, so that the layout's widths hold whatever the font's own advance.
#include "platform/linux/drawn_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "platform/error.h"
#include "platform/linux/cairo_library.h"
#include "platform/linux/pdf_document.h"
#include "platform/text_encoding.h"

namespace merlix {
namespace {

constexpr const char* kFontFamily = "DejaVu Sans Mono";
constexpr double kLineWidth = 0.6;

using Cairo = CairoLibrary;
using Glyphs = CairoGlyphs;

void check(const Cairo& cairo, cairo_status_t status, const char* what) { checkCairo(cairo, status, what); }

cairo_scaled_font_t* fontFor(const Cairo& cairo, cairo_t* cr, double width, double height) {
  const cairo_matrix_t matrix{width, 0, 0, height, 0, 0};
  cairo.cairo_set_font_matrix(cr, &matrix);
  cairo_scaled_font_t* font = cairo.cairo_get_scaled_font(cr);
  check(cairo, cairo.cairo_scaled_font_status(font), "font");
  return font;
}

// A font without a glyph for each of the 256 bytes would draw some characters as empty boxes.
// Gives the font's own advance per point of its size: the font is stretched by what it lacks of
// kDrawnAdvance, so that the glyphs stand where the font puts them and the document need not
// place each one.
double chooseFont(const Cairo& cairo, cairo_t* cr) {
  cairo.cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  std::string bytes(256, '\0');
  for (int byte = 0; byte < 256; ++byte) bytes[static_cast<std::size_t>(byte)] = static_cast<char>(byte);
  const Glyphs glyphs(cairo, fontFor(cairo, cr, 10, 10), 0, 0, glyphsToUtf8(bytes));
  bool complete = glyphs.count == 256;
  for (int i = 0; complete && i < glyphs.count; ++i) complete = glyphs.glyphs[i].index != 0;
  if (!complete)
    fail(kDeviceFault, std::string("no font with every code page 437 character for the PDF: install ") + kFontFamily +
                           " (Debian package fonts-dejavu-core)");
  cairo_text_extents_t zero{};
  cairo_glyph_t digit = glyphs.glyphs[static_cast<unsigned char>('0')];
  cairo.cairo_scaled_font_glyph_extents(fontFor(cairo, cr, 10, 10), &digit, 1, &zero);
  if (zero.x_advance <= 0) fail(kDeviceFault, std::string("the font for the PDF has no width: ") + kFontFamily);
  return zero.x_advance / 10;
}

// The texts of a page set in one size and width, drawn with one call: the glyphs of all of
// them made at once and each moved to its place (one glyph a byte), with the clusters that
// keep them text.
void drawTexts(const Cairo& cairo, cairo_t* cr, double advance, const std::vector<const DrawnText*>& texts) {
  const DrawnText& first = *texts.front();
  const double width = first.size * first.widthScale;
  cairo_scaled_font_t* font = fontFor(cairo, cr, width * kDrawnAdvance / advance, first.size);
  std::string utf8;
  std::size_t bytes = 0;
  for (const DrawnText* text : texts) {
    utf8 += glyphsToUtf8(text->text);
    bytes += text->text.size();
  }
  Glyphs glyphs(cairo, font, first.x, first.y, utf8);
  if (glyphs.count == static_cast<int>(bytes)) {
    const double step = kDrawnAdvance * width;
    int i = 0;
    for (const DrawnText* text : texts) {
      for (std::size_t k = 0; k < text->text.size(); ++k, ++i) {
        glyphs.glyphs[i].x = text->x + static_cast<double>(k) * step;
        glyphs.glyphs[i].y = text->y;
      }
    }
  } else if (texts.size() > 1) {
    // A text whose glyphs do not go one to a byte is set on its own.
    for (const DrawnText* text : texts) drawTexts(cairo, cr, advance, {text});
    return;
  }
  cairo.cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs.glyphs, glyphs.count,
                               glyphs.clusters, glyphs.clusterCount, glyphs.flags);
}

// The texts of a page by their size and width, in the order each pair first comes.
std::vector<std::vector<const DrawnText*>> textsBySize(const DrawnPage& page) {
  std::vector<std::vector<const DrawnText*>> groups;
  for (const DrawnText& text : page.texts) {
    if (text.text.empty()) continue;
    auto same = std::find_if(groups.begin(), groups.end(), [&](const std::vector<const DrawnText*>& group) {
      return group.front()->size == text.size && group.front()->widthScale == text.widthScale;
    });
    if (same == groups.end()) {
      groups.push_back({&text});
    } else {
      same->push_back(&text);
    }
  }
  return groups;
}

void drawPage(const Cairo& cairo, cairo_surface_t* surface, cairo_t* cr, double advance, const DrawnPage& page,
              const PaperSize& paper) {
  const SheetPlacement place = placeDrawing(page, paper);
  cairo.cairo_pdf_surface_set_size(surface, place.pageWidth, place.pageHeight);
  cairo.cairo_save(cr);
  cairo.cairo_translate(cr, place.x, place.y);
  cairo.cairo_scale(cr, place.scale, place.scale);
  if (!page.lines.empty()) {
    cairo.cairo_set_line_width(cr, kLineWidth);
    for (const DrawnLine& line : page.lines) {
      cairo.cairo_move_to(cr, line.x1, line.y1);
      cairo.cairo_line_to(cr, line.x2, line.y2);
    }
    cairo.cairo_stroke(cr);
  }
  for (const std::vector<const DrawnText*>& group : textsBySize(page)) drawTexts(cairo, cr, advance, group);
  cairo.cairo_restore(cr);
  cairo.cairo_show_page(cr);
  check(cairo, cairo.cairo_status(cr), "page");
}

struct SurfaceDestroy {
  const Cairo* cairo;
  void operator()(cairo_surface_t* surface) const { cairo->cairo_surface_destroy(surface); }
};
struct ContextDestroy {
  const Cairo* cairo;
  void operator()(cairo_t* cr) const { cairo->cairo_destroy(cr); }
};

}  // namespace

std::string cairoDrawnPdf(const char* cairoLibrary, const DrawnDocument& document, const PaperSize& paper) {
  if (document.pages.empty()) fail(kBadArgument, "a PDF needs at least one page");
  const Cairo cairo(cairoLibrary);
  std::string bytes;
  {
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
        cairo.cairo_pdf_surface_create_for_stream(appendToString, &bytes, 72, 72), SurfaceDestroy{&cairo});
    check(cairo, cairo.cairo_surface_status(surface.get()), "document");
    if (cairo.cairo_pdf_surface_set_metadata) {
      cairo.cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Merlix");
      if (!document.title.empty())
        cairo.cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE,
                                             cp437ToUtf8(document.title).c_str());
    }
    std::unique_ptr<cairo_t, ContextDestroy> cr(cairo.cairo_create(surface.get()), ContextDestroy{&cairo});
    check(cairo, cairo.cairo_status(cr.get()), "drawing");
    const double advance = chooseFont(cairo, cr.get());
    for (const DrawnPage& page : document.pages) drawPage(cairo, surface.get(), cr.get(), advance, page, paper);
    if (cairo.cairo_pdf_surface_add_outline) {
      for (const DrawnBookmark& bookmark : document.bookmarks) {
        const std::string link = "page=" + std::to_string(bookmark.page + 1);
        cairo.cairo_pdf_surface_add_outline(surface.get(), CAIRO_PDF_OUTLINE_ROOT, cp437ToUtf8(bookmark.title).c_str(),
                                            link.c_str(), static_cast<cairo_pdf_outline_flags_t>(0));
      }
    }
    cr.reset();
    cairo.cairo_surface_finish(surface.get());
    check(cairo, cairo.cairo_surface_status(surface.get()), "document");
  }
  return bytes;
}

std::string drawnPdf(const DrawnDocument& document, const PaperSize& paper) {
  return cairoDrawnPdf(kCairoLibrary, document, paper);
}

}  // namespace merlix
