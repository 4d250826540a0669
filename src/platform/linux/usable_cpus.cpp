// The Linux side of usable_cpus.h: the affinity mask, then the quota of the process's group and
// of each group above it, the smallest of them.
#include "platform/usable_cpus.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/side_thread.h"

namespace merlix {
namespace {

// The text of a small file of /proc or /sys, std::nullopt when it cannot be read.
std::optional<std::string> smallFileText(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char bytes[4096];
  const ssize_t got = ::read(fd, bytes, sizeof bytes);
  ::close(fd);
  if (got < 0) return std::nullopt;
  return std::string(bytes, static_cast<std::size_t>(got));
}

unsigned affinityCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
}

unsigned quotaCpus(unsigned cpus) {
  const std::optional<std::string> own = smallFileText("/proc/self/cgroup");
  if (!own) return cpus;
  std::optional<std::string> group = unifiedCgroup(*own);
  while (group) {
    if (const std::optional<std::string> cpuMax = smallFileText("/sys/fs/cgroup" + *group + "/cpu.max"))
      if (const std::optional<unsigned> quota = cpusOfQuota(*cpuMax)) cpus = std::min(cpus, std::max(*quota, 1u));
    if (group->size() <= 1) break;
    group->erase(std::max<std::size_t>(group->rfind('/'), 1));
  }
  return cpus;
}

}  // namespace

unsigned usableCpuCount() { return quotaCpus(affinityCpus()); }

unsigned sideThreadCount() { return sideThreadsFor(usableCpuCount()); }

unsigned aheadThreadCount() { return aheadThreadsFor(usableCpuCount()); }

unsigned exportSideThreadCount() { return exportSideThreadsFor(usableCpuCount()); }

}  // namespace merlix
