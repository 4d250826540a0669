/*
 * Opens a shared library at run time and looks up each function of the header's list by name, so
 * the caller gets a full table of pointers or a failure.
 */
#include "platform/linux/qpdf_library.h"

#include <dlfcn.h>

#include <string>

#include "platform/error.h"

namespace merlix {

QpdfLibrary loadQpdfLibrary(const char* name) {
  QpdfLibrary qpdf;
  qpdf.library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!qpdf.library) {
    const char* why = ::dlerror();
    fail(kDeviceFault, std::string("cannot load the qpdf library ") + name +
                           " to put the PDF together (Debian package libqpdf29): " + (why ? why : "not found"));
  }
  std::string missing;
// Only the first name not found is kept for the message; the later lookups still run.
#define MERLIX_QPDF_LOAD(function)                                                           \
  qpdf.function = reinterpret_cast<decltype(&::function)>(::dlsym(qpdf.library, #function)); \
  if (!qpdf.function && missing.empty()) missing = #function;
  MERLIX_QPDF_FUNCTIONS(MERLIX_QPDF_LOAD)
#undef MERLIX_QPDF_LOAD
  if (!missing.empty()) fail(kDeviceFault, std::string(name) + " has no " + missing + ": the qpdf library is too old");
  return qpdf;
}

}  // namespace merlix
