/*
 * Turns a PDF back into lines of text that tests can compare with the printed pages. readPdf runs
 * pdfinfo for the page sizes, then pdftotext for the word boxes, and hangs the words on the pages
 * in order. blockOnPage computes where the printed text should stand, and pageLines uses that
 * block to turn word positions into rows and columns. readable brings the expected side to the
 * same form, so expectSameLines can compare the two line by line.
 */
#include "support/pdf_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "platform/cp437.h"
#include "platform/text_encoding.h"
#include "support/private_cupsd.h"

namespace merlix::testing {
namespace {

// The output goes through a file beside the document, such as a.pdf.pdfinfo.out. runProgram
// appends, so a file left from before is removed first. Error messages land in the same text, and
// a failing tool is recorded as a test failure while the caller goes on with what was printed.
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
    // The shifted mask keeps the payload bits of the lead byte. For C3 A9, extra is 1 and the mask
    // 0x1F, so C3 gives 3, and 3 * 64 + 0x29 is 0xE9.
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
      // Text already replaced is not looked at again, so "&amp;lt;" becomes "&lt;" and not "<".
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
  // With a page range pdfinfo prints a size row for each page, such as "Page 1 size: 612 x 792
  // pts", instead of one size for the document.
  std::string info = toolOutput("/usr/bin/pdfinfo", {"-f", "1", "-l", "100000", path}, path);
  std::istringstream rows(info);
  std::string row;
  std::size_t count = 0;
  bool counted = false;
  while (std::getline(rows, row)) {
    std::istringstream words(row);
    std::string first, second, third, by;
    words >> first;
    if (first == "Pages:") {
      counted = static_cast<bool>(words >> count);
    } else if (first == "Page" && words >> second >> third && third == "size:") {
      PdfPageRead page;
      if (words >> page.width >> by >> page.height && by == "x") pages.push_back(page);
    }
  }
  // counted tells a missing "Pages:" row from a document of zero pages.
  EXPECT_TRUE(counted) << info;
  EXPECT_EQ(count, pages.size()) << info;

  std::string boxes = toolOutput("/usr/bin/pdftotext", {"-bbox", path, "-"}, path);
  auto attribute = [](const std::string& tag, const std::string& name) {
    std::size_t at = tag.find(" " + name + "=\"");
    // The 3 skips the blank, the equals sign and the opening quote around the name; stod then
    // stops at the closing quote. A missing attribute reads as 0.
    return at == std::string::npos ? 0.0 : std::stod(tag.substr(at + name.size() + 3));
  };
  int index = -1;
  for (std::size_t at = boxes.find('<'); at != std::string::npos; at = boxes.find('<', at + 1)) {
    if (boxes.compare(at, 6, "<page ") == 0) {
      ++index;
    } else if (boxes.compare(at, 6, "<word ") == 0) {
      std::size_t close = boxes.find('>', at);
      std::size_t endWord = boxes.find("</word>", close);
      if (close == std::string::npos || endWord == std::string::npos) break;
      if (index < 0 || index >= static_cast<int>(pages.size())) {
        ADD_FAILURE() << "a word outside the pages pdfinfo counts";
        break;
      }
      std::string tag = boxes.substr(at, close - at);
      pages[static_cast<std::size_t>(index)].words.push_back(
          PdfWord{attribute(tag, "xMin"), attribute(tag, "yMin"), attribute(tag, "xMax"), attribute(tag, "yMax"),
                  decodeUtf8(unescapeXml(boxes.substr(close + 1, endWord - close - 1)))});
      at = endWord;
    }
  }
  EXPECT_EQ(index + 1, static_cast<int>(pages.size())) << "pdftotext and pdfinfo count different pages";
  return pages;
}

PdfBlock blockOnPage(double pageWidth, double pageHeight, double blockWidth, double blockHeight) {
  // The 36 points are two borders of 18. On a 612 by 792 page, a block 1152 wide and 720 high gets
  // scale 576 / 1152 = 0.5, so x is (612 - 576) / 2 = 18 and y is (792 - 360) / 2 = 216.
  const double scale = std::min({1.0, (pageWidth - 36) / blockWidth, (pageHeight - 36) / blockHeight});
  return PdfBlock{(pageWidth - blockWidth * scale) / 2, (pageHeight - blockHeight * scale) / 2, scale};
}

double lineWidthInPoints(const PrintedLine& line) {
  double width = 0;
  for (const PrintedRun& run : line.runs)
    width += static_cast<double>(run.text.size()) * (run.compressed ? 72.0 / 17 : 7.2);
  return width;
}

std::vector<std::u32string> pageLines(const PdfPageRead& page, const PdfBlock& block) {
  std::vector<std::u32string> lines;
  for (const PdfWord& word : page.words) {
    if (word.text.empty()) continue;
    // Undoing the block's offset and scale first lets the row and column sums below work in
    // unscaled points.
    const double xMin = (word.xMin - block.x) / block.scale, xMax = (word.xMax - block.x) / block.scale;
    const double yMin = (word.yMin - block.y) / block.scale, yMax = (word.yMax - block.y) / block.scale;
    if ((yMin + yMax) / 2 < 0 || xMin < -1) {  // outside the block: a line of its own, never found
      lines.emplace_back(U"(outside the block) " + word.text);
      continue;
    }
    auto line = static_cast<std::size_t>(std::floor((yMin + yMax) / 2 / 12.0));
    // The average character width picks the nearer pitch: five characters over 36 points give 7.2,
    // so a word starting at 57.6 goes to column 8. Rounding to the nearest column absorbs small
    // differences in the boxes.
    double width = (xMax - xMin) / static_cast<double>(word.text.size());
    double pitch = std::abs(width - 72.0 / 10) < std::abs(width - 72.0 / 17) ? 72.0 / 10 : 72.0 / 17;
    auto column = static_cast<std::size_t>(std::lround(xMin / pitch));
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

std::u32string readable(const PrintedLine& line) {
  std::u32string text;
  for (const PrintedRun& run : line.runs) {
    for (char byte : run.text) {
      char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(byte));
      text += glyph == 0xA0 ? U' ' : glyph;
    }
  }
  // For a line of blanks only, find_last_not_of gives npos, and adding 1 wraps to 0, which leaves
  // an empty string.
  return text.substr(0, text.find_last_not_of(U' ') + 1);
}

std::vector<std::u32string> readable(const PrintedPage& page) {
  std::vector<std::u32string> lines;
  for (const PrintedLine& line : page.lines) lines.push_back(readable(line));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

void expectSameLines(const std::vector<std::u32string>& read, const std::vector<std::u32string>& expected,
                     const std::string& where) {
  // The loop indexes both lists by the same i, so unequal sizes must end the function here.
  ASSERT_EQ(read.size(), expected.size()) << where;
  for (std::size_t i = 0; i < read.size(); ++i)
    EXPECT_EQ(utf8Of(read[i]), utf8Of(expected[i])) << where << ", line " << i + 1;
}

}  // namespace merlix::testing
