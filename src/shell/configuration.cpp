#include "shell/configuration.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "database/destination_guard.h"
#include "platform/decimal_number.h"
#include "platform/error.h"

namespace merlix {
namespace {

constexpr std::size_t kLineCount = 12;
constexpr int kMaxCount = 5;
constexpr int kMaxMeasure = 999;  // margins and paper size are entered with three digits

std::string numberField(int value) {
  return std::string(value < 0 ? "-" : " ").append(std::to_string(value < 0 ? -value : value)).append(" ");
}

std::string codeLine(const std::array<std::uint8_t, 5>& codes, int count) {
  std::string line;
  const int used = std::clamp(count, 0, kMaxCount);
  for (int k = 0; k < used; ++k) {
    const int code = codes[static_cast<std::size_t>(k)];
    line += '\\';
    line += static_cast<char>('0' + code / 100);
    line += static_cast<char>('0' + code / 10 % 10);
    line += static_cast<char>('0' + code % 10);
  }
  for (int k = 0; k < kMaxCount; ++k) line += "\\   ";
  return line.substr(0, 20);
}

// Lines end at CR LF, at a lone LF or at a lone CR; a last line without a line end counts as
// a line. Only the first `wanted` lines are split off.
std::vector<std::string_view> splitLines(std::string_view text, std::size_t wanted) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size() && lines.size() < wanted; ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (lines.size() < wanted && start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The number at the start of a number line, clamped to [low, high]; blanks before it are
// skipped and it ends at the first character that is not a digit. A line without a number
// leaves the value as it was.
std::int16_t numberFrom(std::string_view line, int low, int high, std::int16_t old) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  const DecimalNumber number = readDecimal(line.substr(i), 100000, SignRule::OptionalSign);
  if (number.digits == 0) return old;
  const std::int64_t value = number.negative ? -number.magnitude : number.magnitude;
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, low, high));
}

// Codes k = 1..5 from characters 4k-2..4k of the line, where the line is long enough; blanks
// in a group are ignored (three blanks give 0), the digits end at any other character, and
// values above 255 are kept at 255.
void codesFrom(std::string_view line, std::array<std::uint8_t, 5>& codes) {
  for (std::size_t k = 1; k <= codes.size(); ++k) {
    if (line.size() < 4 * k) break;
    int value = 0;
    for (char c : line.substr(4 * k - 3, 3)) {
      if (c == ' ') continue;
      if (c < '0' || c > '9') break;
      value = value * 10 + (c - '0');
    }
    codes[k - 1] = static_cast<std::uint8_t>(std::min(value, 255));
  }
}

void flagFrom(std::string_view line, std::string_view yes, std::string_view no, bool& flag) {
  if (line == yes) flag = true;
  if (line == no) flag = false;
}

// The configuration file's host path: an existing file spelt in another case is the one used.
std::string configurationPath(const FileSystem& files, const std::string& directory,
                              const std::vector<DirectoryEntry>* listed = nullptr) {
  if (listed) {
    const std::string_view name = kConfigurationFile;
    return directory + entrySpellingsAmong(*listed, std::span(&name, 1)).front().value_or(kConfigurationFile);
  }
  return directory + entrySpelling(files, directory, kConfigurationFile).value_or(kConfigurationFile);
}

// No file of 12 settings lines comes near this; a file whose first 16 MB hold fewer is
// read no further, and counts as cut short.
constexpr std::int64_t kMostHeadBytes = std::int64_t{16} << 20;

// Reads the file until its 12th line is complete or it ends.
std::string readHead(const FileSystem& files, const std::string& path) {
  const std::unique_ptr<ReadableFile> file = files.openForReading(path);
  std::string text;
  std::array<std::uint8_t, 4096> buffer{};
  bool twelveEnded = false;
  for (std::int64_t offset = 0; offset < kMostHeadBytes;) {
    const std::size_t got = file->readAt(offset, buffer);
    if (got == 0) break;
    offset += static_cast<std::int64_t>(got);
    const std::string_view chunk(reinterpret_cast<const char*>(buffer.data()), got);
    text += chunk;
    // Once a 13th line has begun the first 12 are complete. Only a chunk holding a line end
    // (or any chunk after the 12th line end) can change that, so the text is split at most
    // a dozen times.
    if (twelveEnded || chunk.find_first_of("\r\n") != std::string_view::npos) {
      const std::size_t lines = splitLines(text, kLineCount + 1).size();
      if (lines > kLineCount) break;
      twelveEnded = lines == kLineCount && (text.back() == '\r' || text.back() == '\n');
    }
  }
  return text;
}

}  // namespace

std::string configurationText(const PrinterSettings& s) {
  const std::array<std::string, kLineCount> lines{
      s.compressed ? "C" : "N",
      numberField(s.compressedOnCount),
      codeLine(s.compressedOnCodes, s.compressedOnCount),
      numberField(s.compressedOffCount),
      codeLine(s.compressedOffCodes, s.compressedOffCount),
      numberField(s.topMargin),
      numberField(s.bottomMargin),
      numberField(s.leftMargin),
      numberField(s.rightMargin),
      numberField(s.paperHeight),
      numberField(s.paperWidth),
      s.printNotes ? "Y" : "N",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void parseConfiguration(const std::string& text, PrinterSettings& s) {
  const auto lines = splitLines(text, kLineCount);
  if (lines.size() < kLineCount) return;
  flagFrom(lines[0], "C", "N", s.compressed);
  s.compressedOnCount = numberFrom(lines[1], 0, kMaxCount, s.compressedOnCount);
  codesFrom(lines[2], s.compressedOnCodes);
  s.compressedOffCount = numberFrom(lines[3], 0, kMaxCount, s.compressedOffCount);
  codesFrom(lines[4], s.compressedOffCodes);
  s.topMargin = numberFrom(lines[5], 0, kMaxMeasure, s.topMargin);
  s.bottomMargin = numberFrom(lines[6], 0, kMaxMeasure, s.bottomMargin);
  s.leftMargin = numberFrom(lines[7], 0, kMaxMeasure, s.leftMargin);
  s.rightMargin = numberFrom(lines[8], 0, kMaxMeasure, s.rightMargin);
  s.paperHeight = numberFrom(lines[9], 0, kMaxMeasure, s.paperHeight);
  s.paperWidth = numberFrom(lines[10], 0, kMaxMeasure, s.paperWidth);
  flagFrom(lines[11], "Y", "N", s.printNotes);
}

std::optional<std::string> loadConfiguration(FileSystem& files, const std::string& directory, PrinterSettings& settings,
                                             ShortConfiguration shortFile, const std::vector<DirectoryEntry>* listed) {
  const std::string path = configurationPath(files, directory, listed);
  const std::optional<FileIdentity> file = files.identify(path);
  if (!file || file->type != FileType::Regular) return std::nullopt;
  const std::string text = readHead(files, path);
  if (splitLines(text, kLineCount).size() < kLineCount) {
    if (shortFile == ShortConfiguration::Keep) return path;
    // A cut-short file is of no use; the next save writes a whole one again. A database on
    // read-only media keeps it: it is ignored, and the database still opens.
    try {
      files.deleteRegularFile(path);
    } catch (const MerlixError&) {  // every reason alike: the removal only tidies, the load goes on
    }
    return path;
  }
  parseConfiguration(text, settings);
  return std::nullopt;
}

std::string saveConfiguration(FileSystem& files, const std::string& directory, const PrinterSettings& settings) {
  // Written beside the old file and renamed over it, so a failed save leaves the old one.
  const std::string path = configurationPath(files, directory);
  guardDestination(files, directory, path);
  files.replaceWholeFile(path, configurationText(settings), databaseProtection(files, directory));
  return path;
}

}  // namespace merlix
