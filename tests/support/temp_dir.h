#pragma once
// A directory of a test's own: made under $TMPDIR (or /tmp when TMPDIR is unset or empty) and
// removed with everything in it when the object goes, also when the test fails half-way.
#include <filesystem>
#include <string>

namespace merlix::testing {

// Where temporary directories go: $TMPDIR when set and not empty, otherwise /tmp.
std::filesystem::path temporaryRoot();

class TempDir {
 public:
  // A new, empty directory named prefix-XXXXXX under root. Throws std::runtime_error when it
  // cannot be made, so no test goes on with a directory it does not own.
  explicit TempDir(const std::string& prefix = "merlix", const std::filesystem::path& root = temporaryRoot());
  ~TempDir();
  TempDir(TempDir&& other) noexcept;
  TempDir& operator=(TempDir&& other) noexcept;
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path with a final '/', the form the program's directory arguments take.
  std::string dir() const { return path_.string() + "/"; }
  // Removes the directory now (also after its permissions were taken away); idempotent.
  void remove();

 private:
  std::filesystem::path path_;
};

}  // namespace merlix::testing
