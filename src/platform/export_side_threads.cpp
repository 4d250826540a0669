#include "platform/export_side_threads.h"

#include <algorithm>

#include "platform/side_thread.h"
#include "platform/usable_cpus.h"

namespace merlix {

unsigned exportSideThreadsFor(unsigned cpus) {
  if (cpus < 2) return 0;  // on one CPU a side thread could only take turns with the caller
  if (cpus < kFewestCpusForSideThreads) return cpus - 1;
  return std::min(sideThreadsFor(cpus), kMostSideThreads);
}

}  // namespace merlix
