// The system's paper as libpaper finds it: the PAPERSIZE variable, then the papersize file (the
// one PAPERCONF names instead of the system's), read only as far as a small file goes.
#include <cstdlib>
#include <fstream>

#include "platform/paper_size.h"

namespace merlix {
namespace {

constexpr std::streamsize kMostPapersizeBytes = 4096;

std::optional<std::string> papersizeText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text(static_cast<std::size_t>(kMostPapersizeBytes), '\0');
  file.read(text.data(), kMostPapersizeBytes);
  text.resize(static_cast<std::size_t>(file.gcount()));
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
