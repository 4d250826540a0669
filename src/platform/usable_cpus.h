#pragma once
// How many CPUs this process may keep busy at once: those of its affinity mask, fewer when the
// CPU quota of its control group (cpu.max, here or in a group above it) allows less time. A
// container or `taskset -c 0` shows the machine's every CPU to std::thread::hardware_concurrency
// while the process may use one of them.
#include <optional>
#include <string>
#include <string_view>

namespace merlix {

// The CPUs a cpu.max text ("QUOTA PERIOD", in microseconds) allows, rounded up: "150000 100000"
// allows 2. "max ..." (no quota) and a text that is not a quota give std::nullopt.
std::optional<unsigned> cpusOfQuota(std::string_view cpuMax);

// The process's group in the unified hierarchy, from the text of /proc/self/cgroup (its
// "0::PATH" line), as PATH; std::nullopt when the process is in none.
std::optional<std::string> unifiedCgroup(std::string_view procSelfCgroup);

// The side threads of a PDF's painters for a number of usable CPUs:
// one a CPU besides the main thread's, up to kMostSideThreads, and none below
// kFewestCpusForSideThreads. On one CPU they could only take turns with the main thread; on two
// and on three, side threads working while the main thread waited for them took more time than
// the main thread doing both (HACKING.md, "Side threads").
constexpr unsigned kFewestCpusForSideThreads = 4;
unsigned sideThreadsFor(unsigned cpus);

// The side threads a long run of worksheets formats ahead on, for a number of usable CPUs: none
// on one CPU, kAheadThreadsOnFewCpus on two and three (more threads than CPUs: the run itself
// formats what no thread has taken yet, and the CPUs stay busy), then one a CPU besides the main
// thread's up to kMostAheadThreads (the run's writing is the slower part beyond; more threads
// only cost CPU time). Decided by measurement: HACKING.md, "Side threads".
constexpr unsigned kAheadThreadsOnFewCpus = 2;
constexpr unsigned kMostAheadThreads = 4;
unsigned aheadThreadsFor(unsigned cpus);

// The side threads a large GEDCOM export formats its stretches on. Unlike a batch, the export
// gains from them on two and three CPUs as well: on two, one side thread formats while the
// calling thread writes and formats every third stretch itself; on three, two side threads
// format and the calling thread only writes. From four CPUs on, sideThreadsFor.
unsigned exportSideThreadsFor(unsigned cpus);

// The usable CPUs of the process now, at least 1 (Linux side: sched_getaffinity and cpu.max).
unsigned usableCpuCount();

}  // namespace merlix
