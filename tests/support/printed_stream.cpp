/*
 * Replays a printer job's bytes as calls that build sheets. The closing form-feed line and the
 * pitch-off codes before it are cut from the end first, then the body is walked once, and the
 * closing calls are made last. With compressed print on, the place of the pitch-on codes is worked
 * out before the walk starts.
 */
#include "support/printed_stream.h"

#include <string>

namespace merlix::testing {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kFormFeedLine = "\f\r\n";

std::string codes(const std::array<std::uint8_t, 5>& bytes, int count) {
  std::string text;
  for (int i = 0; i < count && i < 5; ++i) text += static_cast<char>(bytes[static_cast<std::size_t>(i)]);
  return text;
}

// Where the compressed-on codes go: after the top margin's line ends, the title line and its
// empty line.
std::size_t compressedOnPlace(std::string_view job, int topMargin) {
  std::size_t at = 0;
  for (int i = 0; i < topMargin && job.substr(at, 2) == kLineEnd; ++i) at += 2;
  // With topMargin 2 and "\r\n\r\nTitle\r\n\r\nData", at is 4, the search finds 9 and the codes
  // belong at 13. Skipping the margin keeps its own line ends from matching.
  std::size_t emptyLine = job.find("\r\n\r\n", at);
  return emptyLine == std::string_view::npos ? std::string_view::npos : emptyLine + 4;
}

}  // namespace

void appendPrintedStream(PrintedPages& pages, std::string_view job, const PrinterSettings& settings) {
  pages.geometry = PageGeometry{settings.paperHeight, settings.paperWidth};
  const bool compressed = settings.compressed;
  const std::string on = compressed ? codes(settings.compressedOnCodes, settings.compressedOnCount) : "";
  const std::string off = compressed ? codes(settings.compressedOffCodes, settings.compressedOffCount) : "";

  std::string_view body = job;
  bool closed = body.ends_with(kFormFeedLine);
  if (closed) body.remove_suffix(kFormFeedLine.size());
  if (closed && body.ends_with(off)) body.remove_suffix(off.size());
  std::size_t onPlace = compressed ? compressedOnPlace(body, settings.topMargin) : std::string_view::npos;

  bool atLineStart = true;
  for (std::size_t i = 0; i < body.size();) {
    if (i == onPlace) {
      printPitch(pages, true);
      // The switch happens once. Without this reset, an empty code string would leave i unchanged
      // and the loop would come back here for ever.
      onPlace = std::string_view::npos;
      if (body.substr(i).starts_with(on)) {
        i += on.size();
        continue;
      }
    }
    if (body.substr(i, 2) == kLineEnd) {
      printLineEnd(pages);
      atLineStart = true;
      i += 2;
    } else if (atLineStart && body.substr(i, 3) == kFormFeedLine) {
      printFormFeedLine(pages);
      i += 3;
    } else {
      printText(pages, body.substr(i, 1));
      atLineStart = false;
      ++i;
    }
  }
  // When no codes were sent and nothing follows the title's empty line, the place is the end of
  // the body, which the loop does not visit.
  if (onPlace == body.size()) printPitch(pages, true);
  if (closed) {
    if (compressed) printPitch(pages, false);
    printFormFeedLine(pages);
  }
}

}  // namespace merlix::testing
