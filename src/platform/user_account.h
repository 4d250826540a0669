#pragma once
// The user the program runs for, as the system's account database names them.
#include <string>

namespace merlix {

// The full name of the account (its GECOS field up to the first comma), else the login name;
// empty when the account cannot be found.
std::string accountUserName();

}  // namespace merlix
