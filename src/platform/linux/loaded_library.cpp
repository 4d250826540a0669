/*
 * Tries sonames with dlopen until one loads, and words the messages for a library that is absent
 * or lacks a function. Failure comes back in the LoadedLibrary, as a null handle with problem
 * filled in, and librarySymbol answers null for such a result.
 */
#include "platform/linux/loaded_library.h"

#include <dlfcn.h>

namespace merlix {

LoadedLibrary loadLibrary(const LibraryNeeded& needed) {
  LoadedLibrary library;
  std::string tried;
  std::string reason;
  std::string_view rest = needed.sonames;
  while (!rest.empty()) {
    const std::size_t blank = rest.find(' ');
    const std::string soname(rest.substr(0, blank));
    // With "a b" the first pass takes "a" and leaves "b"; the second finds no blank, takes "b" and
    // empties rest, ending the loop.
    rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
    if (soname.empty()) continue;
    if (void* handle = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
      library.handle = handle;
      library.soname = soname;
      return library;
    }
    // Read before the next dlopen, which would replace the message.
    const char* why = ::dlerror();
    // The first reason names the soname most wanted; the others only repeat "not found".
    if (reason.empty()) reason = why ? why : soname + ": not found";
    tried += (tried.empty() ? "" : ", ") + soname;
  }
  // A comma is there once a second soname was joined, so a single one gets no brackets.
  const bool several = tried.find(',') != std::string::npos;
  library.problem = "cannot load the " + std::string(needed.what) + " library " + (several ? "(" : "") + tried +
                    (several ? ")" : "") + " " + std::string(needed.purpose) + " (Debian package " +
                    std::string(needed.package) + "): " + (reason.empty() ? "no library named" : reason);
  return library;
}

void* librarySymbol(const LoadedLibrary& library, const char* name) {
  return library.handle ? ::dlsym(library.handle, name) : nullptr;
}

std::string tooOldLibrary(const LoadedLibrary& library, const LibraryNeeded& needed, const std::string& missing) {
  return library.soname + " has no " + missing + ": the " + std::string(needed.what) + " library is too old " +
         std::string(needed.purpose);
}

}  // namespace merlix
