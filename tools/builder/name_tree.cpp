/*
 * Turns a list of texts into fixed-length records that form a balanced binary search tree. Texts
 * equal when upper-cased are merged first, the rest are sorted, and a recursive pass numbers and
 * writes them. The file bytes and the map from text to record number are filled in the same pass,
 * so callers can link to a record by looking up its text.
 */
#include "builder/name_tree.h"

#include <algorithm>

#include "builder/description.h"
#include "builder/paf_builder.h"

namespace pafbuild {
namespace {

// A record holds the left link in 2 bytes, 17 text bytes and the right link in 2 bytes.
constexpr int kRecordLength = 21;
constexpr std::size_t kTextLength = 17;

void putWord(std::vector<std::uint8_t>& file, std::size_t offset, int value) {
  file[offset] = static_cast<std::uint8_t>(value & 0xFF);
  file[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Numbers the sorted range [first, last) in preorder from next, middle element as the root,
// and gives the root's number (0 for an empty range).
int layOut(const std::vector<std::string>& sorted, std::size_t first, std::size_t last, int& next, NameTree& tree) {
  if (first >= last) return 0;
  // With three texts middle is 1, so the second text becomes record 1, the first record 2 and the
  // third record 3.
  std::size_t middle = first + (last - first) / 2;
  int number = next++;
  std::size_t offset = static_cast<std::size_t>(number) * kRecordLength;
  tree.file.resize(offset + kRecordLength, 0);
  const std::string& text = sorted[middle];
  std::copy(text.begin(), text.end(), tree.file.begin() + static_cast<std::ptrdiff_t>(offset + 2));
  tree.numbers[upperAscii(text)] = number;
  int left = layOut(sorted, first, middle, next, tree);
  int right = layOut(sorted, middle + 1, last, next, tree);
  // Written through offset because the two calls above resize the file and could move its bytes.
  putWord(tree.file, offset, left);
  putWord(tree.file, offset + 19, right);
  return number;
}

}  // namespace

bool sortsBefore(const std::string& a, const std::string& b) {
  std::string ka = upperAscii(a);
  std::string kb = upperAscii(b);
  return std::lexicographical_compare(ka.begin(), ka.end(), kb.begin(), kb.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

NameTree buildNameTree(const std::vector<std::string>& texts) {
  std::vector<std::string> distinct;
  std::map<std::string, bool> seen;
  for (const std::string& text : texts) {
    if (text.size() > kTextLength) throw DescriptionError("name or place longer than 17 bytes: " + text);
    if (seen.emplace(upperAscii(text), true).second) distinct.push_back(text);
  }
  std::sort(distinct.begin(), distinct.end(), sortsBefore);
  NameTree tree;
  tree.file.assign(kRecordLength, 0);
  int next = 1;
  layOut(distinct, 0, distinct.size(), next, tree);
  return tree;
}

}  // namespace pafbuild
