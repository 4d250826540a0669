/*
 * Loops over a write call until no bytes are left; the overload without a call passes in ::write.
 */
#include "platform/linux/fd_io.h"

#include <unistd.h>

#include <cerrno>

namespace merlix {

std::optional<int> writeAll(int fd, std::string_view bytes, std::size_t& done) {
  return writeAll([](int to, const void* data, std::size_t size) { return ::write(to, data, size); }, fd, bytes, done);
}

std::optional<int> writeAll(const WriteCall& write, int fd, std::string_view bytes, std::size_t& done) {
  while (done < bytes.size()) {
    // With done at 3 of 10 bytes, this call gets the 7 from byte 3 on.
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return std::nullopt;
}

}  // namespace merlix
