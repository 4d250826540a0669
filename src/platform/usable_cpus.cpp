/*
 * Works out CPU limits from control group texts and thread counts from a number of CPUs.
 * Everything comes in as arguments and no state is kept, so the results depend on the input alone.
 */
#include "platform/usable_cpus.h"

#include <algorithm>
#include <charconv>

#include "platform/side_thread.h"

namespace merlix {
namespace {

// The whole text must be digits: an empty text, a sign, a blank or "max" gives nullopt, as does a
// number too large for the type.
std::optional<unsigned long long> numberAt(std::string_view text) {
  unsigned long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<unsigned> cpusOfQuota(std::string_view cpuMax) {
  while (!cpuMax.empty() && (cpuMax.back() == '\n' || cpuMax.back() == ' ')) cpuMax.remove_suffix(1);
  const std::size_t blank = cpuMax.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const std::optional<unsigned long long> quota = numberAt(cpuMax.substr(0, blank));
  const std::optional<unsigned long long> period = numberAt(cpuMax.substr(blank + 1));
  if (!quota || !period || *quota == 0 || *period == 0) return std::nullopt;
  const unsigned long long cpus = (*quota + *period - 1) / *period;
  // Capped at 65536 before narrowing, so a huge quota cannot wrap to a small count.
  return static_cast<unsigned>(std::min<unsigned long long>(cpus, 1u << 16));
}

std::optional<std::string> unifiedCgroup(std::string_view procSelfCgroup) {
  while (!procSelfCgroup.empty()) {
    const std::size_t end = procSelfCgroup.find('\n');
    const std::string_view line = procSelfCgroup.substr(0, end);
    // Dropping three characters keeps the slash: "0::/a/b" gives "/a/b".
    if (line.starts_with("0::/")) return std::string(line.substr(3));
    // Without this break, npos + 1 would be 0 and an unmatched last line would loop forever.
    if (end == std::string_view::npos) break;
    procSelfCgroup.remove_prefix(end + 1);
  }
  return std::nullopt;
}

unsigned aheadThreadsFor(unsigned cpus) {
  if (cpus <= 1) return 0;
  if (cpus < 4) return kAheadThreadsOnFewCpus;
  return std::min(cpus - 1, kMostAheadThreads);
}

unsigned exportSideThreadsFor(unsigned cpus) {
  if (cpus < 2) return 0;  // on one CPU a side thread could only take turns with the caller
  if (cpus < kFewestCpusForSideThreads) return cpus - 1;
  return sideThreadsFor(cpus);
}

unsigned sideThreadsFor(unsigned cpus) {
  if (cpus < kFewestCpusForSideThreads) return 0;
  // 4 CPUs give 3, 7 or more give 6.
  return std::min(cpus - 1, kMostSideThreads);
}

}  // namespace merlix
