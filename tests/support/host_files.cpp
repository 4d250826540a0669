#include "support/host_files.h"

#include "platform/linux/linux_file_system.h"

namespace merlix::testing {

FileSystem& hostFiles() {
  static LinuxFileSystem files;
  return files;
}

}  // namespace merlix::testing
