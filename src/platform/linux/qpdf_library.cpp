/*
 * Loads the first usable qpdf library and fills a table of its functions, or fails with a device
 * fault when the library or any listed function is missing.
 */
#include "platform/linux/qpdf_library.h"

#include <string>

#include "platform/error.h"
#include "platform/linux/loaded_library.h"

namespace merlix {

QpdfLibrary loadQpdfLibrary(const char* sonames) {
  const LibraryNeeded needed{
      .what = "qpdf", .purpose = "to put the PDF together", .package = "libqpdf30 or libqpdf29", .sonames = sonames};
  const LoadedLibrary loaded = loadLibrary(needed);
  if (!loaded.handle) fail(kDeviceFault, loaded.problem);
  QpdfLibrary qpdf;
  qpdf.library = loaded.handle;
  std::string missing;
// X(qpdf_read) becomes bindFunction(loaded, qpdf.qpdf_read, "qpdf_read", missing), so field and
// symbol names cannot drift apart.
#define MERLIX_QPDF_BIND(function) bindFunction(loaded, qpdf.function, #function, missing);
  MERLIX_QPDF_FUNCTIONS(MERLIX_QPDF_BIND)
#undef MERLIX_QPDF_BIND
  if (!missing.empty()) fail(kDeviceFault, tooOldLibrary(loaded, needed, missing));
  return qpdf;
}

}  // namespace merlix
