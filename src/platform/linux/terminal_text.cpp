#include "platform/terminal_text.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ascii_text.h"

namespace merlix {
namespace {

// The locale of the environment, read without changing the program's own.
TextEncoding localeEncoding() {
  locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return TextEncoding::Ascii;
  const char* codeset = ::nl_langinfo_l(CODESET, locale);
  const bool utf8 = codeset && (sameIgnoringCase(codeset, "UTF-8") || sameIgnoringCase(codeset, "UTF8"));
  ::freelocale(locale);
  return utf8 ? TextEncoding::Utf8 : TextEncoding::Ascii;
}

}  // namespace

std::optional<TextEncoding> standardOutputTerminalEncoding() {
  if (!::isatty(STDOUT_FILENO)) return std::nullopt;
  return localeEncoding();
}

std::optional<TextEncoding> standardErrorTerminalEncoding() {
  if (!::isatty(STDERR_FILENO)) return std::nullopt;
  return localeEncoding();
}

std::optional<TextEncoding> terminalEncodingAt(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return std::nullopt;
  // Opened only to ask: never to become the program's terminal, never waiting on the device.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const bool terminal = ::isatty(fd) != 0;
  ::close(fd);
  if (!terminal) return std::nullopt;
  return localeEncoding();
}

}  // namespace merlix
