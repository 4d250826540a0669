#include "support/pdf_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "platform/text_encoding.h"
#include "support/private_cupsd.h"

namespace merlix::testing {
namespace {

std::string toolOutput(const std::string& tool, const std::vector<std::string>& arguments, const std::string& path) {
  std::string output = path + "." + std::filesystem::path(tool).filename().string() + ".out";
  std::filesystem::remove(output);
  int status = runProgram(tool, arguments, output);
  std::string text = readWholeFile(output);
  std::filesystem::remove(output);
  EXPECT_EQ(status, 0) << tool << ": " << text;
  return text;
}

std::u32string decodeUtf8(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    int extra = byte < 0x80 ? 0 : byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    char32_t code = extra == 0 ? byte : byte & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3F);
    out += code;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::string unescapeXml(const std::string& text) {
  static const std::pair<std::string, std::string> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [entity, character] : kEntities) {
      if (text.compare(i, entity.size(), entity) == 0) {
        out += character;
        i += entity.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

}  // namespace

std::vector<PdfPageRead> readPdf(const std::string& path) {
  std::vector<PdfPageRead> pages;
  std::string info = toolOutput("/usr/bin/pdfinfo", {"-f", "1", "-l", "100000", path}, path);
  static const std::regex kSize(R"(Page +(\d+) size: +([0-9.]+) x ([0-9.]+) pts)");
  for (std::sregex_iterator it(info.begin(), info.end(), kSize), end; it != end; ++it) {
    PdfPageRead page;
    page.width = std::stod((*it)[2]);
    page.height = std::stod((*it)[3]);
    pages.push_back(page);
  }
  std::smatch count;
  static const std::regex kPages(R"(Pages: +(\d+))");
  EXPECT_TRUE(std::regex_search(info, count, kPages)) << info;
  if (!count.empty()) {
    EXPECT_EQ(std::stoul(count[1]), pages.size()) << info;
  }

  std::string boxes = toolOutput("/usr/bin/pdftotext", {"-bbox", path, "-"}, path);
  static const std::regex kPageOrWord(
      R"re(<page |<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  int index = -1;
  for (std::sregex_iterator it(boxes.begin(), boxes.end(), kPageOrWord), end; it != end; ++it) {
    const std::smatch& m = *it;
    if (!m[1].matched) {
      ++index;
      continue;
    }
    if (index < 0 || index >= static_cast<int>(pages.size())) {
      ADD_FAILURE() << "a word outside the pages pdfinfo counts";
      break;
    }
    pages[static_cast<std::size_t>(index)].words.push_back(
        PdfWord{std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), decodeUtf8(unescapeXml(m[5]))});
  }
  EXPECT_EQ(index + 1, static_cast<int>(pages.size())) << "pdftotext and pdfinfo count different pages";
  return pages;
}

std::vector<std::u32string> pageLines(const PdfPageRead& page) {
  std::vector<std::u32string> lines;
  for (const PdfWord& word : page.words) {
    if (word.text.empty()) continue;
    auto line = static_cast<std::size_t>(std::floor((word.yMin + word.yMax) / 2 / 12.0));
    double width = (word.xMax - word.xMin) / static_cast<double>(word.text.size());
    double pitch = std::abs(width - 72.0 / 10) < std::abs(width - 72.0 / 17) ? 72.0 / 10 : 72.0 / 17;
    auto column = static_cast<std::size_t>(std::lround(word.xMin / pitch));
    if (lines.size() <= line) lines.resize(line + 1);
    std::u32string& text = lines[line];
    if (text.size() < column + word.text.size()) text.resize(column + word.text.size(), U' ');
    text.replace(column, word.text.size(), word.text);
  }
  return lines;
}

std::string utf8Of(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) appendUtf8(out, c);
  return out;
}

}  // namespace merlix::testing
