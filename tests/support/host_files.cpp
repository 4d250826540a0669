/*
 * Hands out one host file system, made on first use and shared by later callers.
 */
#include "support/host_files.h"

#include "platform/linux/file_system.h"

namespace merlix::testing {

FileSystem& hostFiles() {
  static LinuxFileSystem files;
  return files;
}

Database hostDatabase(const std::string& dir) { return databaseAt(hostFiles(), dir); }

}  // namespace merlix::testing
