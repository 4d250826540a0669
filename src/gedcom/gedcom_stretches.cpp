#include "gedcom/gedcom_stretches.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/side_thread.h"

namespace merlix {
namespace {

struct Stretch {
  std::string bytes;           // what the worker made of it
  std::exception_ptr failure;  // what stopped it, if anything did
  bool done = false;
};

struct Stretches {
  std::vector<Stretch> stretches;  // not resized once the workers run
  std::size_t next = 0;            // the first stretch no worker has taken
  bool stopping = false;           // the caller is done: take no further stretch
  std::mutex mutex;                // over next, stopping and each stretch's done and failure
  std::condition_variable finished;
};

// Takes stretches until none is left. Each stretch's bytes belong to the worker that took it
// until it is marked done.
void work(Stretches& shared, const StretchFormatterMaker& makeFormatter) {
  std::string* current = nullptr;
  OutputBuffer out;
  out.send = [&current](std::string_view bytes) { current->append(bytes); };
  StretchFormatter format;
  std::exception_ptr unready;  // the worker could not be set up: each of its stretches fails so
  try {
    format = makeFormatter(out);
  } catch (...) {
    unready = std::current_exception();
  }
  for (;;) {
    std::size_t number = 0;
    {
      const std::lock_guard lock(shared.mutex);
      if (shared.stopping || shared.next == shared.stretches.size()) return;
      number = shared.next++;
    }
    Stretch& stretch = shared.stretches[number];
    current = &stretch.bytes;
    std::exception_ptr failure = unready;
    if (!failure) {
      try {
        format(number);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    // One thread would have the bytes made before a failure in its buffer as well.
    try {
      flushBuffer(out);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    {
      const std::lock_guard lock(shared.mutex);
      stretch.failure = failure;
      stretch.done = true;
    }
    shared.finished.notify_all();
  }
}

// Lets the workers end, however the caller leaves, before what they use goes away.
struct Workers {
  Stretches& shared;
  std::vector<std::thread> threads;
  ~Workers() {
    {
      const std::lock_guard lock(shared.mutex);
      shared.stopping = true;
    }
    for (std::thread& thread : threads) thread.join();
  }
};

}  // namespace

void writeStretchesOnThreads(std::size_t count, unsigned workers, const StretchFormatterMaker& makeFormatter,
                             OutputBuffer& out) {
  Stretches shared;
  shared.stretches.resize(count);
  Workers running{shared, {}};
  for (unsigned w = 0; w < workers; ++w) {
    try {
      running.threads.push_back(startSideThread([&shared, &makeFormatter] { work(shared, makeFormatter); }));
    } catch (const std::system_error&) {
      break;  // no more threads to be had: those started do the work
    }
  }
  if (running.threads.empty()) work(shared, makeFormatter);
  for (Stretch& stretch : shared.stretches) {
    {
      std::unique_lock lock(shared.mutex);
      shared.finished.wait(lock, [&stretch] { return stretch.done; });
    }
    bufferBytes(out, stretch.bytes);
    std::string().swap(stretch.bytes);
    if (stretch.failure) std::rethrow_exception(stretch.failure);
  }
}

}  // namespace merlix
