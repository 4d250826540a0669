#pragma once
// Runs the program as a user without special rights, for the tests in which file permissions
// must count: the tests may run as root (CI does), who reads and writes everything. As root
// the commands drop to nobody with setpriv; as anyone else they run as that user.
#include <string>

#include "support/temp_dir.h"

namespace merlix::testing {

class Unprivileged {
 public:
  Unprivileged();
  // A directory of the test's own that the unprivileged user may list and enter, holding a copy of the
  // program, so that neither the build tree nor the temporary root has to be open to it.
  const TempDir& home() const { return home_; }
  std::string dir() const { return home_.dir(); }
  // The shell words that start the program as that user: "setpriv ... 'HOME/merlix'".
  const std::string& command() const { return command_; }

 private:
  TempDir home_{"merlix-nobody"};
  std::string command_;
};

}  // namespace merlix::testing
