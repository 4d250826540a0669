// The CPUs a process may use: the quota texts of cpu.max, the group of /proc/self/cgroup, the
// side threads for a count, and the count following the affinity mask of the thread asking.
#include "platform/usable_cpus.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <optional>
#include <string>
#include <thread>

#include "platform/side_thread.h"

namespace merlix {
namespace {

struct QuotaCase {
  const char* name;
  const char* text;
  std::optional<unsigned> cpus;
};

const QuotaCase kQuotas[] = {
    {"NoQuota", "max 100000\n", std::nullopt},     {"OneWhole", "100000 100000\n", 1u},
    {"AHalfIsOne", "50000 100000\n", 1u},          {"OneAndAHalfIsTwo", "150000 100000\n", 2u},
    {"FourExactly", "400000 100000", 4u},          {"ZeroQuota", "0 100000\n", std::nullopt},
    {"ZeroPeriod", "100000 0\n", std::nullopt},    {"NoPeriod", "100000\n", std::nullopt},
    {"NotANumber", "lots 100000\n", std::nullopt}, {"Empty", "", std::nullopt},
};

class Quotas : public ::testing::TestWithParam<QuotaCase> {};

TEST_P(Quotas, AllowTheCpusTheyGiveTime) { EXPECT_EQ(cpusOfQuota(GetParam().text), GetParam().cpus); }

INSTANTIATE_TEST_SUITE_P(CpuMax, Quotas, ::testing::ValuesIn(kQuotas),
                         [](const ::testing::TestParamInfo<QuotaCase>& entry) { return entry.param.name; });

TEST(UsableCpus, TheUnifiedGroupIsTheLineOfHierarchyZero) {
  EXPECT_EQ(unifiedCgroup("12:cpu,cpuacct:/old\n0::/user.slice/session-2.scope\n"), "/user.slice/session-2.scope");
  EXPECT_EQ(unifiedCgroup("0::/\n"), "/");
  EXPECT_EQ(unifiedCgroup("4:memory:/a\n1:cpu:/\n"), std::nullopt);
  EXPECT_EQ(unifiedCgroup(""), std::nullopt);
}

TEST(UsableCpus, SideThreadsBesideTheMainThreadFromFourCpus) {
  EXPECT_EQ(sideThreadsFor(0), 0u);
  EXPECT_EQ(sideThreadsFor(1), 0u);
  EXPECT_EQ(sideThreadsFor(2), 0u);
  EXPECT_EQ(sideThreadsFor(3), 0u);
  EXPECT_EQ(sideThreadsFor(4), 3u);
  EXPECT_EQ(sideThreadsFor(kMostSideThreads + 1), kMostSideThreads);
  EXPECT_EQ(sideThreadsFor(64), kMostSideThreads);
}

TEST(UsableCpus, ALongRunFormatsAheadFromTwoCpus) {
  EXPECT_EQ(aheadThreadsFor(0), 0u);
  EXPECT_EQ(aheadThreadsFor(1), 0u);
  EXPECT_EQ(aheadThreadsFor(2), kAheadThreadsOnFewCpus);
  EXPECT_EQ(aheadThreadsFor(3), kAheadThreadsOnFewCpus);
  EXPECT_EQ(aheadThreadsFor(4), 3u);
  EXPECT_EQ(aheadThreadsFor(kMostAheadThreads + 1), kMostAheadThreads);
  EXPECT_EQ(aheadThreadsFor(64), kMostAheadThreads);
}

// The GEDCOM export: from two CPUs on, where a batch has none below four.
TEST(UsableCpus, AnExportHasSideThreadsFromTwoCpusAndAsABatchFromFour) {
  EXPECT_EQ(exportSideThreadsFor(0), 0u);
  EXPECT_EQ(exportSideThreadsFor(1), 0u);
  EXPECT_EQ(exportSideThreadsFor(2), 1u);
  EXPECT_EQ(exportSideThreadsFor(3), 2u);
  for (unsigned cpus : {4u, 5u, kMostSideThreads + 1, 64u}) EXPECT_EQ(exportSideThreadsFor(cpus), sideThreadsFor(cpus));
  EXPECT_LE(exportSideThreadCount(), kMostSideThreads);
}

// The count asked on a thread held to one CPU of its mask (the mask is the thread's own, so the
// rest of the test program keeps its CPUs).
TEST(UsableCpus, FollowTheAffinityMask) {
  cpu_set_t mine;
  ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
  int first = 0;
  while (first < CPU_SETSIZE && !CPU_ISSET(first, &mine)) ++first;
  ASSERT_LT(first, CPU_SETSIZE);
  unsigned held = 0;
  unsigned sides = 99;
  unsigned ahead = 99;
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) return;
    held = usableCpuCount();
    sides = sideThreadCount();
    ahead = aheadThreadCount();
  }).join();
  EXPECT_EQ(held, 1u);
  EXPECT_EQ(sides, 0u);
  EXPECT_EQ(ahead, 0u);
  EXPECT_LE(usableCpuCount(), static_cast<unsigned>(CPU_COUNT(&mine)));
  EXPECT_GE(usableCpuCount(), 1u);
}

}  // namespace
}  // namespace merlix
