#include "shell/rin_list_output.h"

#include "database/destination_guard.h"
#include "shell/rin_list.h"

namespace merlix {

void writeRinListFile(FileSystem& files, const std::string& path, const std::vector<std::int32_t>& rins,
                      const Database& database, const std::map<std::size_t, std::string>& typed) {
  if (path != "-") guardDestination(database, path);
  files.replaceWholeFile(path, rinListText(rins, typed), databaseProtection(database));
}

}  // namespace merlix
