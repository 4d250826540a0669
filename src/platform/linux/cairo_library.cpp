/*
 * Fills a table of cairo functions from a library loaded at run time and wraps the calls that need
 * care around it. The table has to be built first, because the status check and the glyph holder
 * call cairo through it. Cairo reports errors as status values, which the check turns into the
 * program's own failures.
 */
#include "platform/linux/cairo_library.h"

#include <new>

#include "platform/error.h"
#include "platform/linux/loaded_library.h"

namespace merlix {

CairoLibrary::CairoLibrary(const char* sonames) {
  const LibraryNeeded needed{.what = "cairo", .purpose = "to make the PDF", .package = "libcairo2", .sonames = sonames};
  const LoadedLibrary loaded = loadLibrary(needed);
  if (!loaded.handle) fail(kDeviceFault, loaded.problem);
  library = loaded.handle;
  std::string missing;
// One name serves as both the member and, through #function, the symbol looked up, so the two
// cannot differ.
#define MERLIX_CAIRO_LOAD(function) bindFunction(loaded, function, #function, missing);
  MERLIX_CAIRO_FUNCTIONS(MERLIX_CAIRO_LOAD)
#undef MERLIX_CAIRO_LOAD
  std::string optional;
  // Names missing here go into a string that is not tested below, so lacking them does not fail
  // the load.
  bindFunction(loaded, cairo_pdf_surface_set_metadata, "cairo_pdf_surface_set_metadata", optional);
  bindFunction(loaded, cairo_pdf_surface_add_outline, "cairo_pdf_surface_add_outline", optional);
  if (!missing.empty()) fail(kDeviceFault, tooOldLibrary(loaded, needed, missing));
}

void checkCairo(const CairoLibrary& cairo, cairo_status_t status, const char* what) {
  if (status != CAIRO_STATUS_SUCCESS)
    fail(status == CAIRO_STATUS_NO_MEMORY ? kOutOfMemory : kDeviceFault,
         std::string("cannot make the PDF (") + what + "): " + cairo.cairo_status_to_string(status));
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  } catch (const std::bad_alloc&) {  // nothing may be thrown through cairo: it gets the status
    return CAIRO_STATUS_NO_MEMORY;
  }
}

CairoGlyphs::CairoGlyphs(const CairoLibrary& cairoIn, cairo_scaled_font_t* font, double x, double y,
                         const std::string& utf8)
    : cairo(cairoIn) {
  // Both array pointers start null, which makes cairo allocate the arrays; the destructor must
  // therefore free them with cairo's functions, while the table still exists.
  checkCairo(cairo,
             cairo.cairo_scaled_font_text_to_glyphs(font, x, y, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                                    &count, &clusters, &clusterCount, &flags),
             "glyphs");
}

CairoGlyphs::~CairoGlyphs() {
  cairo.cairo_glyph_free(glyphs);
  cairo.cairo_text_cluster_free(clusters);
}

}  // namespace merlix
