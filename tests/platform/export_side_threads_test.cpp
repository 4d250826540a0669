// The side threads of the GEDCOM export: from two CPUs on, where a batch has none below four.
#include "platform/export_side_threads.h"

#include <gtest/gtest.h>

#include "platform/side_thread.h"
#include "platform/usable_cpus.h"

namespace merlix {
namespace {

TEST(ExportSideThreads, FromTwoCpusOnAndAsABatchFromFour) {
  EXPECT_EQ(exportSideThreadsFor(0), 0u);
  EXPECT_EQ(exportSideThreadsFor(1), 0u);
  EXPECT_EQ(exportSideThreadsFor(2), 1u);
  EXPECT_EQ(exportSideThreadsFor(3), 2u);
  for (unsigned cpus : {4u, 5u, kMostSideThreads + 1, 64u}) EXPECT_EQ(exportSideThreadsFor(cpus), sideThreadsFor(cpus));
  EXPECT_LE(exportSideThreadCount(), kMostSideThreads);
}

}  // namespace
}  // namespace merlix
