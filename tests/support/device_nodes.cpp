#include "support/device_nodes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

namespace merlix::testing {

std::optional<std::string> makeDeviceNode(const std::filesystem::path& dir, DeviceNode kind, const std::string& name) {
  // The memory devices of Linux are major 1, minor 3 null and minor 7 full; 5,0 is the
  // controlling terminal.
  const dev_t device = kind == DeviceNode::terminal ? ::makedev(5, 0) : ::makedev(1, kind == DeviceNode::null ? 3 : 7);
  const std::string path = (dir / name).string();
  if (::mknod(path.c_str(), S_IFCHR | 0600, device) != 0) return std::nullopt;
  // A nodev mount lets the node be made but not opened. The terminal node of a process without
  // one opens with ENXIO, which still shows the node works.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && !(kind == DeviceNode::terminal && errno == ENXIO)) {
    ::unlink(path.c_str());
    return std::nullopt;
  }
  if (fd >= 0) ::close(fd);
  return path;
}

}  // namespace merlix::testing
