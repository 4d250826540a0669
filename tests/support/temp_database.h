#pragma once
// Helpers the tests share: a database built for one test, and the error number of a call.
#include <filesystem>
#include <string>

#include "platform/error.h"
#include "support/temp_dir.h"

namespace merlix::testing {

// A database in a new temporary directory (ending in '/'), removed again at the end.
struct TempDatabase {
 private:
  TempDir home_{"merlix-db"};  // first: dir is taken from it

 public:
  std::string dir = home_.dir();
  explicit TempDatabase(const std::string& description);
  // The four database files of the bundled sample, copied: what a run writes beside them
  // (PRINT.DAT, MERLIX.CFG) stays here, out of the sample and out of every other test.
  static TempDatabase sampleCopy();
  TempDatabase(const TempDatabase&) = delete;
  TempDatabase& operator=(const TempDatabase&) = delete;
  // The directory as a user would give it on the command line: upper-cased, no final '/'.
  std::string typed() const;
  void writeFile(const std::string& name, const std::string& bytes) const;
  std::string readFile(const std::string& name) const;
  bool has(const std::string& name) const { return std::filesystem::exists(dir + name); }

 private:
  struct SampleFiles {};
  explicit TempDatabase(SampleFiles);
};

// The error number a call fails with, or 0 when it succeeds.
template <class Call>
int errorOf(Call&& call) {
  try {
    call();
  } catch (const MerlixError& error) {
    return error.number;
  }
  return 0;
}

}  // namespace merlix::testing
