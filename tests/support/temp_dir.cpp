/*
 * Makes a uniquely named directory and deletes its tree when the owner goes. The path doubles as
 * the mark of ownership: an empty one means there is nothing to remove, which is how moved-from
 * and already removed objects are told.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace merlix::testing {

namespace fs = std::filesystem;

fs::path temporaryRoot() {
  const char* root = std::getenv("TMPDIR");
  return root && *root ? fs::path(root) : fs::path("/tmp");
}

TempDir::TempDir(const std::string& prefix, const fs::path& root) {
  std::string pattern = (root / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the six X in place, so pattern holds the real name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "cannot make a temporary directory " + pattern);
  }
  path_ = pattern;
}

TempDir::~TempDir() { remove(); }

// Emptying the other path keeps its destructor from deleting the directory handed over.
TempDir::TempDir(TempDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempDir& TempDir::operator=(TempDir&& other) noexcept {
  if (this != &other) {
    remove();
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

void TempDir::remove() {
  if (path_.empty()) return;
  std::error_code ignored;
  // A test may have taken the owner's rights away to provoke a failure; give them back to the
  // directories first, or nothing below them could be removed.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // is_directory follows links, so without the second check a link would have the rights of a
    // directory outside the tree changed. Rights are added before the iterator steps on and enters
    // the directory.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path_, ignored);
  path_.clear();
}

}  // namespace merlix::testing
