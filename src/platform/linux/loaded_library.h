#pragma once
// The libraries loaded the first time they are needed (cairo for a PDF, CUPS for a queue, qpdf
// for a long PDF), never at start-up: the program is not linked with them, so a run that needs
// none never loads one, and a machine without one still runs everything else. Each is named by
// a list of sonames tried in order, so another major version whose functions kept their form
// serves too. A library once loaded stays for the rest of the run (RTLD_NODELETE): cairo and
// fontconfig keep their caches in it, and libcups leaves thread-exit handlers behind.
#include <string>
#include <string_view>

namespace merlix {

struct LibraryNeeded {
  std::string_view what;     // "cairo", for the messages
  std::string_view purpose;  // "to make the PDF"
  std::string_view package;  // the Debian package(s) that bring it
  // The sonames, tried in order, separated by blanks: "libqpdf.so.30 libqpdf.so.29".
  std::string_view sonames;
};

struct LoadedLibrary {
  void* handle = nullptr;  // null when none of the sonames loads
  std::string soname;      // the one that loaded
  // Why nothing loaded: "cannot load the qpdf library (libqpdf.so.30, libqpdf.so.29) to put
  // the PDF together (Debian package libqpdf29 or libqpdf30): <the loader's reason>".
  std::string problem;
};

LoadedLibrary loadLibrary(const LibraryNeeded& needed);

// The address of a function of the library, null when it has none.
void* librarySymbol(const LoadedLibrary& library, const char* name);

// Fills `function` with the library's function of that name; the first name the library lacks
// is kept in `missing`.
template <class Function>
void bindFunction(const LoadedLibrary& library, Function& function, const char* name, std::string& missing) {
  function = reinterpret_cast<Function>(librarySymbol(library, name));
  if (!function && missing.empty()) missing = name;
}

// "libcairo.so.2 has no cairo_show_text_glyphs: the cairo library is too old to make the PDF"
std::string tooOldLibrary(const LoadedLibrary& library, const LibraryNeeded& needed, const std::string& missing);

}  // namespace merlix
