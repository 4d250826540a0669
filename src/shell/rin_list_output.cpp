#include "shell/rin_list_output.h"

#include "database/database_files.h"
#include "platform/error.h"
#include "shell/rin_list.h"

namespace merlix {
namespace {

// Whatever name the user gave, the database's own files are never written.
void checkDestination(const Database& database, const std::string& path) {
  if (isDatabaseFile(*database.files, database.directory, path)) fail(kPermissionDenied, path + ": is a database file");
}

}  // namespace

void writeRinListFile(FileSystem& files, const std::string& path, const std::vector<std::int32_t>& rins,
                      const Database& database) {
  checkDestination(database, path);
  files.replaceFile(path, rinListText(rins));
}

}  // namespace merlix
