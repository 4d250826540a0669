#include "support/unprivileged.h"

#include <unistd.h>

#include <filesystem>

namespace merlix::testing {

namespace fs = std::filesystem;

Unprivileged::Unprivileged() {
  const fs::path copy = home_.path() / "merlix";
  fs::copy_file(MERLIX_BINARY, copy);
  fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  // Readable too: a typed path is upper-cased, and its names are found again by listing.
  fs::permissions(home_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
  command_ = std::string("'").append(copy.string()).append("'");
  if (::geteuid() == 0) command_ = "setpriv --reuid=nobody --regid=nogroup --clear-groups " + command_;
}

}  // namespace merlix::testing
