#pragma once
// Writing a run of bytes to a file descriptor to the end: a write that a signal interrupted is
// simply made again, a short write goes on from the first byte not written.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace merlix {

// A call shaped like write(2); tests of a device hand in fakes.
using WriteCall = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// Writes bytes from done on until every byte is written; done counts the bytes written, so a
// caller that fails keeps its place for the retry. Gives the errno of a write that failed, or
// nothing when every byte went out.
std::optional<int> writeAll(int fd, std::string_view bytes, std::size_t& done);
std::optional<int> writeAll(const WriteCall& write, int fd, std::string_view bytes, std::size_t& done);

}  // namespace merlix
