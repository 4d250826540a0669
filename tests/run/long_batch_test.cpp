// A batch run long enough that its reading keeps the texts of the names it has shown: the
// worksheets it writes then are the bytes a short run of the same individuals writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchdb/bench_database.h"
#include "support/host_text.h"
#include "support/temp_dir.h"

namespace {

using merlix::testing::quoted;
using merlix::testing::readFile;

// The worksheets of rins (a range) into a file of its own; the exit status.
int batchInto(const std::string& db, const std::string& rins, const std::string& output, bool print) {
  std::string command = "timeout 60 " + quoted(MERLIX_BINARY) + " --rin " + rins +
                        (print ? " --print --printer " : " --output ") + quoted(output) + " " + quoted(db) +
                        " </dev/null >" + quoted(output + ".log") + " 2>&1";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(LongBatch, LateWorksheetsAreThoseOfAShortRun) {
  merlix::testing::TempDir scratch{"merlix-long-batch"};
  const std::string db = scratch.dir() + "db";
  std::filesystem::create_directory(db);
  benchdb::writeBenchDatabase(7, 1200, db);
  for (bool print : {false, true}) {
    const std::string longRun = scratch.dir() + (print ? "long.prn" : "long.txt");
    const std::string shortRun = scratch.dir() + (print ? "short.prn" : "short.txt");
    // Hundreds of worksheets before the last ones: some thousands of names shown.
    ASSERT_EQ(batchInto(db, "1-600", longRun, print), 0);
    ASSERT_EQ(batchInto(db, "571-600", shortRun, print), 0);
    const std::string whole = readFile(longRun);
    const std::string last = readFile(shortRun);
    ASSERT_FALSE(last.empty());
    ASSERT_GT(whole.size(), last.size());
    EXPECT_EQ(whole.substr(whole.size() - last.size()), last) << (print ? "printed" : "to a file");
  }
}

}  // namespace
