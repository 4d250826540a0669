// The one loader of the libraries loaded on first use: the sonames in order, the message that
// names the package, a function the library lacks.
#include "platform/linux/loaded_library.h"

#include <gtest/gtest.h>

#include <string>

namespace merlix {
namespace {

// The three fixed texts matter because the tests below compare whole messages built from them.
// Only the space-separated list of sonames varies.
LibraryNeeded needing(std::string_view sonames) {
  return {.what = "math", .purpose = "to count", .package = "libc6", .sonames = sonames};
}

TEST(LoadedLibrary, TheFirstSonameThatLoadsIsTaken) {
  // The first name does not exist and the other two both load, so getting libm.so.6 shows that the
  // search goes left to right and stops at its first success.
  const LoadedLibrary library = loadLibrary(needing("libmerlix-no-such.so.9 libm.so.6 libc.so.6"));
  ASSERT_NE(library.handle, nullptr) << library.problem;
  EXPECT_EQ(library.soname, "libm.so.6");
  EXPECT_NE(librarySymbol(library, "cos"), nullptr);
}

TEST(LoadedLibrary, NoneLoadingNamesEveryOneTriedAndThePackage) {
  const LoadedLibrary library = loadLibrary(needing("libmerlix-a.so.1 libmerlix-b.so.2"));
  EXPECT_EQ(library.handle, nullptr);
  // A search with rfind from position 0 that returns 0 is a prefix test. The loader's own words
  // after the last colon are left out of the comparison.
  EXPECT_EQ(library.problem.rfind("cannot load the math library (libmerlix-a.so.1, libmerlix-b.so.2) to count "
                                  "(Debian package libc6): libmerlix-a.so.1: ",
                                  0),
            0u)
      << library.problem;
}

TEST(LoadedLibrary, OneSonameIsNamedWithoutBrackets) {
  const LoadedLibrary library = loadLibrary(needing("libmerlix-a.so.1"));
  EXPECT_EQ(library.problem.rfind("cannot load the math library libmerlix-a.so.1 to count (Debian package libc6): ", 0),
            0u)
      << library.problem;
}

TEST(LoadedLibrary, AMissingFunctionIsNamedAsTheLibraryBeingTooOld) {
  const LibraryNeeded needed = needing("libm.so.6");
  const LoadedLibrary library = loadLibrary(needed);
  ASSERT_NE(library.handle, nullptr);
  std::string missing;
  double (*cosine)(double) = nullptr;
  void (*nothing)() = nullptr;
  void (*alsoNothing)() = nullptr;
  // All three calls share one string: the successful one leaves it alone, and the second failure
  // does not replace the first, so the message below names merlix_no_such_function.
  bindFunction(library, cosine, "cos", missing);
  bindFunction(library, nothing, "merlix_no_such_function", missing);
  bindFunction(library, alsoNothing, "merlix_nor_this", missing);
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(nothing, nullptr);
  EXPECT_EQ(tooOldLibrary(library, needed, missing),
            "libm.so.6 has no merlix_no_such_function: the math library is too old to count");
}

}  // namespace
}  // namespace merlix
