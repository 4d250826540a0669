#pragma once
// The cairo functions the PDF documents (the printed worksheets and the pedigree charts) draw
// with, taken from the library when it is first needed (loaded_library.h): the program is not
// linked with cairo, so runs that make no PDF never load it. Both documents share the table,
// the status check, the byte sink and the glyphs of a text.
#include <cairo-pdf.h>
#include <cairo.h>

#include <string>

namespace merlix {

// clang-format off (one function a line; the formatter does not settle on a layout of its own)
#define MERLIX_CAIRO_FUNCTIONS(X)          \
  X(cairo_pdf_surface_create_for_stream)   \
  X(cairo_pdf_surface_create)              \
  X(cairo_pdf_surface_set_size)            \
  X(cairo_surface_status)                  \
  X(cairo_surface_finish)                  \
  X(cairo_surface_destroy)                 \
  X(cairo_create)                          \
  X(cairo_destroy)                         \
  X(cairo_status)                          \
  X(cairo_status_to_string)                \
  X(cairo_select_font_face)                \
  X(cairo_set_font_matrix)                 \
  X(cairo_get_scaled_font)                 \
  X(cairo_scaled_font_status)              \
  X(cairo_scaled_font_extents)             \
  X(cairo_scaled_font_glyph_extents)       \
  X(cairo_scaled_font_text_to_glyphs)      \
  X(cairo_glyph_free)                      \
  X(cairo_text_cluster_free)               \
  X(cairo_show_text_glyphs)                \
  X(cairo_save)                            \
  X(cairo_restore)                         \
  X(cairo_translate)                       \
  X(cairo_scale)                           \
  X(cairo_move_to)                         \
  X(cairo_line_to)                         \
  X(cairo_set_line_width)                  \
  X(cairo_stroke)                          \
  X(cairo_show_page)                       \
  X(cairo_font_options_create)             \
  X(cairo_font_options_destroy)            \
  X(cairo_font_options_set_subpixel_order) \
  X(cairo_set_font_options)
// clang-format on

struct CairoLibrary {
  void* library = nullptr;
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is the name being declared
#define MERLIX_CAIRO_FIELD(name) decltype(&::name) name = nullptr;
  MERLIX_CAIRO_FUNCTIONS(MERLIX_CAIRO_FIELD)
#undef MERLIX_CAIRO_FIELD
  // Both came with cairo 1.16; an older library makes the document without them.
  decltype(&::cairo_pdf_surface_set_metadata) cairo_pdf_surface_set_metadata = nullptr;
  decltype(&::cairo_pdf_surface_add_outline) cairo_pdf_surface_add_outline = nullptr;

  // The first of the sonames that loads; fails with 25 naming the package, or the function an
  // old library lacks. Never unloaded once loaded: cairo and fontconfig keep their font caches
  // for the rest of the run, and the next document finds them ready.
  explicit CairoLibrary(const char* sonames);
  CairoLibrary(const CairoLibrary&) = delete;
  CairoLibrary& operator=(const CairoLibrary&) = delete;
};

// Fails with 7 (out of memory) or 25 for a status other than success, naming what was made.
void checkCairo(const CairoLibrary& cairo, cairo_status_t status, const char* what);

// A cairo write function that appends to the std::string its closure points at.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length);

// The glyphs of a text, with the clusters that tie them to its characters, freed with it.
struct CairoGlyphs {
  const CairoLibrary& cairo;
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  cairo_text_cluster_t* clusters = nullptr;
  int clusterCount = 0;
  cairo_text_cluster_flags_t flags{};

  CairoGlyphs(const CairoLibrary& cairoIn, cairo_scaled_font_t* font, double x, double y, const std::string& utf8);
  ~CairoGlyphs();
  CairoGlyphs(const CairoGlyphs&) = delete;
  CairoGlyphs& operator=(const CairoGlyphs&) = delete;
};

}  // namespace merlix
