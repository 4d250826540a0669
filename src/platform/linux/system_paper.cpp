// The system's paper as libpaper finds it: the PAPERSIZE variable, then the papersize file (the
// one PAPERCONF names instead of the system's), read only as far as a small file goes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/paper_size.h"

namespace merlix {
namespace {

constexpr std::size_t kMostPapersizeBytes = 4096;
// A papersize file is a line or two; anything larger is no papersize file.
constexpr off_t kLargestPapersizeFile = 64 * 1024;

// The file's text, or nullopt as for a missing file when it is no regular file of a sane size:
// a FIFO or a device named in PAPERCONF is never waited on (the open does not block) nor read.
std::optional<std::string> papersizeText(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLargestPapersizeFile) {
    ::close(fd);
    return std::nullopt;
  }
  std::string text(kMostPapersizeBytes, '\0');
  std::size_t length = 0;
  while (length < text.size()) {
    const ssize_t got = ::read(fd, text.data() + length, text.size() - length);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    length += static_cast<std::size_t>(got);
  }
  ::close(fd);
  text.resize(length);
  return text;
}

}  // namespace

PaperSize systemPaper(const std::string& papersizeFile) {
  const char* environment = std::getenv("PAPERSIZE");
  const char* named = std::getenv("PAPERCONF");
  const std::optional<std::string> text =
      papersizeText(papersizeFile == kSystemPapersizeFile && named && *named ? std::string(named) : papersizeFile);
  return choosePaper(environment ? std::optional<std::string_view>(environment) : std::nullopt,
                     text ? std::optional<std::string_view>(*text) : std::nullopt);
}

}  // namespace merlix
