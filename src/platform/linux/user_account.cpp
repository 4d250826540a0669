/*
 * Finds the name of the user running the program in the account database: the full name, or the
 * login name if that is blank.
 */
#include "platform/user_account.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace merlix {

std::string accountUserName() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return {};
  std::string full = found->pw_gecos != nullptr ? found->pw_gecos : "";
  // Only the part before the first comma counts: "Full Name,Room 4" gives "Full Name".
  full = full.substr(0, full.find(','));
  if (full.find_first_not_of(' ') != std::string::npos) return full;
  return found->pw_name != nullptr ? found->pw_name : "";
}

}  // namespace merlix
