/*
 * Finds page sizes from paper names that come from a setting, a papersize file or a print queue.
 * Each route ends in one lookup in a fixed table, which ignores case. Unknown names give nullopt
 * there, and only the choice of the system's paper turns that into Letter.
 */
#include "platform/paper_size.h"

#include <array>

#include "platform/ascii_text.h"

namespace merlix {
namespace {

// ISO sizes from their millimetres, the American ones from inches.
constexpr double kPointsPerMillimetre = 72.0 / 25.4;
// In points: a4 is 210 * 72 / 25.4, about 595.3 wide, and about 841.9 high.
constexpr std::array kPapers{
    PaperSize{"a4", 210 * kPointsPerMillimetre, 297 * kPointsPerMillimetre},
    kLetterPaper,
    PaperSize{"legal", 612, 1008},
    PaperSize{"a5", 148 * kPointsPerMillimetre, 210 * kPointsPerMillimetre},
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

std::string_view paperNames() { return "a4|letter|legal|a5"; }

std::optional<PaperSize> paperNamed(std::string_view name) {
  for (const PaperSize& paper : kPapers) {
    if (sameIgnoringCase(name, paper.name)) return paper;
  }
  return std::nullopt;
}

std::string papersizeFileWord(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // Moves on before the line is judged, so that continue cannot loop forever; a last line
    // without '\n' puts at past the size and ends the loop.
    at = end + 1;
    std::size_t first = 0;
    while (first < line.size() && isBlank(line[first])) ++first;
    // Only a leading '#' makes a comment: "a4 # x" still gives "a4".
    if (first == line.size() || line[first] == '#') continue;
    std::size_t last = first;
    while (last < line.size() && !isBlank(line[last])) ++last;
    return std::string(line.substr(first, last - first));
  }
  return {};
}

PaperSize choosePaper(std::optional<std::string_view> environment, std::optional<std::string_view> papersizeFile) {
  if (environment && !environment->empty()) {
    if (std::optional<PaperSize> paper = paperNamed(*environment)) return *paper;
  }
  if (papersizeFile) {
    // The word is a temporary, but the paper found carries the table's own name, so nothing
    // returned points into it.
    if (std::optional<PaperSize> paper = paperNamed(papersizeFileWord(*papersizeFile))) return *paper;
  }
  return kLetterPaper;
}

std::optional<PaperSize> paperOfMedia(std::string_view media) {
  // The self-describing names of PWG 5101.1 and the short names of the PPDs.
  constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kMedia{{
      {"iso_a4_210x297mm", "a4"},
      {"na_letter_8.5x11in", "letter"},
      {"na_legal_8.5x14in", "legal"},
      {"iso_a5_148x210mm", "a5"},
  }};
  for (const auto& [pwg, name] : kMedia) {
    if (sameIgnoringCase(media, pwg)) return paperNamed(name);
  }
  // Short names such as "A4" go straight to the lookup.
  return paperNamed(media);
}

}  // namespace merlix
