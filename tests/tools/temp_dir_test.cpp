// The tests' temporary directories: where they are made and that nothing of them is left.
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

namespace merlix::testing {
namespace {

namespace fs = std::filesystem;

// Sets TMPDIR for one test and puts the old value back.
class TmpdirOverride {
 public:
  explicit TmpdirOverride(const char* value) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    value ? ::setenv("TMPDIR", value, 1) : ::unsetenv("TMPDIR");
  }
  ~TmpdirOverride() { old_ ? ::setenv("TMPDIR", old_->c_str(), 1) : ::unsetenv("TMPDIR"); }
  TmpdirOverride(const TmpdirOverride&) = delete;
  TmpdirOverride& operator=(const TmpdirOverride&) = delete;

 private:
  std::optional<std::string> old_;
};

TEST(TempDir, IsMadeUnderTmpdirAndLeavesNothingThere) {
  TempDir outer("merlix-outer");
  {
    TmpdirOverride tmpdir(outer.path().c_str());
    TempDir dir("merlix-case");
    EXPECT_EQ(dir.path().parent_path(), outer.path());
    EXPECT_EQ(dir.path().filename().string().rfind("merlix-case-", 0), 0u);
    EXPECT_EQ(dir.dir(), dir.path().string() + "/");
    // A tree whose owner rights were taken away, as the permission tests do.
    fs::create_directories(dir.path() / "locked/inner");
    std::ofstream(dir.path() / "locked/inner/file") << "x";
    fs::permissions(dir.path() / "locked/inner", fs::perms::none);
    fs::permissions(dir.path() / "locked", fs::perms::owner_read);
  }
  EXPECT_TRUE(fs::is_empty(outer.path()));
}

TEST(TempDir, WithoutTmpdirGoesToTmp) {
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    TmpdirOverride tmpdir(value);
    EXPECT_EQ(temporaryRoot(), fs::path("/tmp"));
    TempDir dir;
    EXPECT_EQ(dir.path().parent_path(), fs::path("/tmp"));
  }
}

TEST(TempDir, AMovedDirectoryIsRemovedOnceByItsNewOwner) {
  TempDir outer("merlix-outer");
  std::optional<TempDir> owner;
  {
    TempDir first("merlix-moved", outer.path());
    owner.emplace(std::move(first));
  }
  ASSERT_TRUE(fs::is_directory(owner->path()));
  TempDir second("merlix-second", outer.path());
  const fs::path secondPath = second.path();
  *owner = std::move(second);  // the first directory goes, the second is kept
  EXPECT_EQ(owner->path(), secondPath);
  EXPECT_EQ(std::distance(fs::directory_iterator(outer.path()), fs::directory_iterator()), 1);
  owner.reset();
  EXPECT_TRUE(fs::is_empty(outer.path()));
}

TEST(TempDir, AMissingRootIsAnError) {
  TempDir outer("merlix-outer");
  EXPECT_THROW(TempDir("merlix", outer.path() / "missing"), std::runtime_error);
}

}  // namespace
}  // namespace merlix::testing
