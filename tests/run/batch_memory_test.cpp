// A long batch run under a limit of memory, run as the program itself: what is formatted ahead
// is bounded, and a thread that cannot be had is a run without it, so a run that one thread
// can write is written whole.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "benchdb/bench_database.h"
#include "support/host_text.h"
#include "support/temp_dir.h"

namespace {

using merlix::testing::quoted;
using merlix::testing::readFile;
using merlix::testing::TempDir;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // the sanitizers reserve far more address space than any limit
#else
constexpr bool kSanitized = false;
#endif

int exitStatus(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(BatchMemory, ALongRunUnderALimitOfMemoryIsWrittenWhole) {
  if (kSanitized) GTEST_SKIP() << "no address-space limit under a sanitizer";
  const TempDir scratch;
  const std::string db = scratch.dir() + "db";
  benchdb::writeBenchDatabase(1, 32767, db);
  const std::string run = quoted(MERLIX_BINARY) + " " + quoted(db) + " --rin 1-20000 --output ";
  ASSERT_EQ(exitStatus(run + quoted(scratch.dir() + "free.txt")), 0);
  const std::string free = readFile(scratch.dir() + "free.txt");
  ASSERT_GT(free.size(), 20u << 20);
  // 50 MB of address space: less than the threads' stacks and what they formatted ahead took.
  const std::string limited =
      "ulimit -v 50000; " + run + quoted(scratch.dir() + "limited.txt") + " 2>" + quoted(scratch.dir() + "err");
  EXPECT_EQ(exitStatus("sh -c " + quoted(limited)), 0) << readFile(scratch.dir() + "err");
  EXPECT_EQ(readFile(scratch.dir() + "err"), "");
  const std::string written = readFile(scratch.dir() + "limited.txt");
  EXPECT_EQ(written.size(), free.size());
  EXPECT_TRUE(written == free) << "the file differs from the run without a limit";
}

}  // namespace
