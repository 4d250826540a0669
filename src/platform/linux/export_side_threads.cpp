/*
 * Turns the usable CPU count, asked anew each call, into a thread count.
 */
#include "platform/export_side_threads.h"

#include "platform/usable_cpus.h"

namespace merlix {

unsigned exportSideThreadCount() { return exportSideThreadsFor(usableCpuCount()); }

}  // namespace merlix
