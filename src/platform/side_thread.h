#pragma once
// A thread that works on the side of a run (formatting ahead) never takes the signals that end
// the run: their handler reads what the main thread changes with those signals blocked, which
// only holds when the handler runs on the main thread.
#include <functional>
#include <thread>

namespace merlix {

// Starts work on such a thread, with the signals blocked from its first instruction on (they
// are blocked on the caller while the thread is made, so none reaches it in between). Throws
// std::system_error when the thread cannot be started.
std::thread startSideThread(std::function<void()> work);

// How many side threads a PDF's painters use: sideThreadsFor
// (usable_cpus.h) of the CPUs the process may use, at most kMostSideThreads (more gain little,
// as the main thread's writing is then the slower part); 0: the main thread does everything.
constexpr unsigned kMostSideThreads = 6;
unsigned sideThreadCount();
// How many side threads a long run of worksheets formats ahead on: aheadThreadsFor
// (usable_cpus.h) of the CPUs the process may use; 0: the run formats everything itself.
unsigned aheadThreadCount();
// How many side threads a large GEDCOM export formats on: exportSideThreadsFor (usable_cpus.h)
// of the CPUs the process may use.
unsigned exportSideThreadCount();

}  // namespace merlix
