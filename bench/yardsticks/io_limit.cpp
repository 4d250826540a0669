// The yardstick of the whole-process goals in tools/bench-goals.sh: what reading a database and
// writing an output costs with nothing made in between. It reads the four files of DIR whole and
// writes as many bytes as SAME holds (an output the program made before; its first 64 KiB over
// and over, so that reading SAME costs nothing) to OUT in 64 KiB blocks; with --replace, to a
// temporary beside OUT, fsync'd and renamed over OUT, as a file replaced whole.
//
//   merlix_io_limit [--replace] DIR SAME OUT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = 64 * 1024;

bool readWhole(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char block[kBlock];
  ssize_t got = 0;
  while ((got = ::read(fd, block, sizeof block)) > 0) bytes.append(block, static_cast<std::size_t>(got));
  ::close(fd);
  return got == 0;
}

bool writeBlocks(int fd, const std::string& block, std::size_t total) {
  if (block.empty()) return total == 0;
  for (std::size_t at = 0; at < total;) {
    const std::size_t size = std::min(block.size(), total - at);
    const ssize_t put = ::write(fd, block.data(), size);
    if (put <= 0) return false;
    at += static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool replace = argc > 1 && std::strcmp(argv[1], "--replace") == 0;
  if (argc != (replace ? 5 : 4)) {
    std::fprintf(stderr, "usage: merlix_io_limit [--replace] DIR SAME OUT\n");
    return 2;
  }
  const std::string dir = argv[replace ? 2 : 1];
  const std::string out = argv[replace ? 4 : 3];
  std::string database;
  for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"})
    if (!readWhole(dir + "/" + name, database)) return 1;
  const int sameFd = ::open(argv[replace ? 3 : 2], O_RDONLY | O_CLOEXEC);
  struct stat about {};
  if (sameFd < 0 || ::fstat(sameFd, &about) != 0) return 1;
  std::string block(kBlock, '\0');
  const ssize_t got = ::read(sameFd, block.data(), block.size());
  ::close(sameFd);
  if (got < 0) return 1;
  block.resize(static_cast<std::size_t>(got));
  const std::string target = replace ? out + ".tmp" : out;
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || !writeBlocks(fd, block, static_cast<std::size_t>(about.st_size))) return 1;
  if (replace && (::fsync(fd) != 0 || ::rename(target.c_str(), out.c_str()) != 0)) return 1;
  return ::close(fd) == 0 ? 0 : 1;
}
