#include "database/database_files.h"

#include <dirent.h>

#include <memory>
#include <string_view>

namespace merlix {
namespace {

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

bool isDatabaseFile(const std::string& directory, const struct stat& file) {
  if (directory.empty()) return false;
  std::unique_ptr<DIR, DirCloser> dir(::opendir(directory.c_str()));
  if (!dir) return false;
  while (const dirent* entry = ::readdir(dir.get())) {
    bool named = false;
    for (const char* name : kDatabaseFileNames) named = named || sameNameIgnoringCase(entry->d_name, name);
    if (!named) continue;
    struct stat database {};
    const std::string path = directory + (directory.back() == '/' ? "" : "/") + entry->d_name;
    if (::stat(path.c_str(), &database) == 0 && database.st_dev == file.st_dev && database.st_ino == file.st_ino)
      return true;
  }
  return false;
}

bool isDatabaseFile(const std::string& directory, const std::string& path) {
  struct stat file {};
  return ::stat(path.c_str(), &file) == 0 && isDatabaseFile(directory, file);
}

}  // namespace merlix
