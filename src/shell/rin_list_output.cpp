#include "shell/rin_list_output.h"

#include <cerrno>
#include <cstdio>

#include "database/database_files.h"
#include "platform/error.h"
#include "shell/rin_list.h"

namespace merlix {
namespace {

// Whatever name the user gave, the database's own files are never written.
void checkDestination(const std::string& databaseDirectory, const std::string& path) {
  if (isDatabaseFile(databaseDirectory, path)) fail(kPermissionDenied, path + ": is a database file");
}

// Writes the new contents to a file of its own beside path and renames it over path, so a
// reader sees the old file or the new one, never half of one. The temporary name is created
// exclusively: an existing file of that name is never touched.
void replaceWholeFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = nullptr;
  std::string temporary;
  for (int attempt = 0; !file; ++attempt) {
    temporary = path + ".new" + (attempt == 0 ? std::string() : std::to_string(attempt));
    file = std::fopen(temporary.c_str(), "wbx");
    if (!file && (errno != EEXIST || attempt == 99)) {
      int err = errno;
      fail(errorNumberForErrno(err), temporary + ": cannot create");
    }
  }
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
  int err = written ? 0 : errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    err = errno;
  }
  if (written) {
    if (std::rename(temporary.c_str(), path.c_str()) == 0) return;
    err = errno;
  }
  std::remove(temporary.c_str());
  fail(errorNumberForErrno(err), path + ": cannot write");
}

}  // namespace

void writeRinListFile(const std::string& path, const std::vector<std::int32_t>& rins,
                      const std::string& databaseDirectory) {
  checkDestination(databaseDirectory, path);
  replaceWholeFile(path, rinListText(rins));
}

}  // namespace merlix
