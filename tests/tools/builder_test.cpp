/*
 * Builds small databases from text descriptions and compares the binary files with expected bytes
 * at fixed offsets. A Database object makes the directory and removes it at the end of its test;
 * file() reads one file whole, and word, slice and text pick fields out of it. INDIV2.DAT,
 * MARR2.DAT, NOTES2.DAT and NAME2.DAT hold records of 92, 28, 256 and 21 bytes. Slot 0 is kept for
 * the header, so record n starts at n times the record size.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "builder/paf_builder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Low byte first and unsigned: 0x05 0x01 gives 5 + 256 = 261, and a stored -1 comes out as 65535.
// at() throws for an offset outside the file.
int word(const Bytes& bytes, std::size_t offset) { return bytes.at(offset) | bytes.at(offset + 1) << 8; }

Bytes slice(const Bytes& bytes, std::size_t offset, std::size_t count) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
               bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

std::string text(const Bytes& bytes, std::size_t offset, std::size_t count) {
  Bytes part = slice(bytes, offset, count);
  return std::string(part.begin(), part.end());
}

// Owns the directory; the destructor also runs when an ASSERT leaves the test early. file() relies
// on the closing slash of dir.
struct Database {
  std::string dir;
  explicit Database(const std::string& description) : dir(pafbuild::buildTemporaryDatabase(description)) {}
  ~Database() { std::filesystem::remove_all(dir); }
  Bytes file(const char* name) const { return fileBytes(dir + name); }
};

TEST(Builder, TemporaryDirectoryEndsInSlashAndHoldsTheFourFiles) {
  Database db("person 1\n");
  ASSERT_EQ(db.dir.back(), '/');
  for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"})
    EXPECT_TRUE(std::filesystem::exists(db.dir + name)) << name;
  EXPECT_EQ(db.file("INDIV2.DAT").size(), 2u * 92);
}

TEST(Builder, PersonFieldsLandAtTheirOffsets) {
  Database db(
      "person 2\n"
      "  name John Henry /Smith/ Jr.\n"
      "  sex M\n"
      "  id AB12\n"
      "  birth 12 JAN 1890 @ Springfield, , Illinois, USA\n"
      "  death ABT 1 MAY 1865\n"
      "  burial hex 01 02 03 04\n");
  Bytes indiv = db.file("INDIV2.DAT");
  ASSERT_EQ(indiv.size(), 3u * 92);
  // Slot 1 is a gap: all zero.
  EXPECT_EQ(slice(indiv, 92, 92), Bytes(92, 0));
  const std::size_t r = std::size_t{2} * 92;
  EXPECT_EQ(indiv[r + 10], 'M');
  // An event takes 12 bytes, a four-byte date and four two-byte place numbers: birth starts at 11,
  // christening at 11 + 12 = 23, death at 35, burial at 47.
  EXPECT_EQ(slice(indiv, r + 11, 4), (Bytes{0x76, 0x20, 0xB2, 0x00}));
  EXPECT_EQ(slice(indiv, r + 35, 4), (Bytes{0x74, 0x92, 0x85, 0x00}));
  EXPECT_EQ(slice(indiv, r + 47, 4), (Bytes{0x01, 0x02, 0x03, 0x04}));
  EXPECT_EQ(slice(indiv, r + 23, 12), Bytes(12, 0));  // no christening
  EXPECT_EQ(word(indiv, r + 17), 0);                  // place 2 absent
  EXPECT_EQ(text(indiv, r + 80, 10), "AB12      ");

  // Each name number leads to the text in NAME2.DAT.
  Bytes names = db.file("NAME2.DAT");
  auto nameText = [&](int number) {
    // A name record is a two-byte left link, 17 bytes of text and a two-byte right link, so the
    // text of number 1 starts at 1 * 21 + 2 = 23.
    std::string t = text(names, static_cast<std::size_t>(number) * 21 + 2, 17);
    return t.substr(0, t.find('\0'));
  };
  EXPECT_EQ(nameText(word(indiv, r + 0)), "Smith");
  EXPECT_EQ(nameText(word(indiv, r + 2)), "John");
  EXPECT_EQ(nameText(word(indiv, r + 4)), "Henry");
  EXPECT_EQ(word(indiv, r + 6), 0);
  EXPECT_EQ(nameText(word(indiv, r + 8)), "Jr.");
  EXPECT_EQ(nameText(word(indiv, r + 15)), "Springfield");
  // The empty part between the commas keeps its position, so Illinois stays third, at 19, and does
  // not move up to 17.
  EXPECT_EQ(nameText(word(indiv, r + 19)), "Illinois");
  EXPECT_EQ(nameText(word(indiv, r + 21)), "USA");
}

TEST(Builder, DatesPackByTheBitLayout) {
  struct Case {
    const char* date;
    Bytes bytes;
  };
  // Year in 12 bits, month in 5, day in 5, then 2 bits of qualifier: BEF 0, ABT 1, none 2, AFT 3;
  // the fourth byte is 1 for a dual year. For 12 JAN 1890 the year is 0x762, month 1 sets the top
  // bit of the third byte, 0x80, day 12 adds 12 << 2 = 0x30 and the missing qualifier 2, together
  // 0xB2. SUBMITTED has year 0 and a month above 12: 0x07 0x02 reads as month 14.
  const Case cases[] = {
      {"12 JAN 1890", {0x76, 0x20, 0xB2, 0x00}},
      {"ABT 12 JAN 1890", {0x76, 0x20, 0xB1, 0x00}},
      {"BEF MAY 1865", {0x74, 0x92, 0x80, 0x00}},
      {"1890", {0x76, 0x20, 0x02, 0x00}},
      {"12 FEB 1750/51", {0x6D, 0x61, 0x32, 0x01}},
      {"AFT 1 MAY 1865", {0x74, 0x92, 0x87, 0x00}},
      {"12 JAN", {0x00, 0x00, 0xB2, 0x00}},
      {"SUBMITTED", {0x00, 0x07, 0x02, 0x00}},
      {"\"Not Married\"", {0x00, 0x0E, 0x02, 0x00}},
      {"\"SEE NOTES\"", {0x00, 0x06, 0x82, 0x00}},
      {"-", {0, 0, 0, 0}},
      {"1799/00", {0x70, 0x70, 0x02, 0x01}},
  };
  for (const Case& c : cases) {
    Database db(std::string("person 1\n birth ") + c.date + "\n");
    EXPECT_EQ(slice(db.file("INDIV2.DAT"), 92 + 11, 4), c.bytes) << c.date;
  }
}

TEST(Builder, NameTreeHoldsEachTextOnceInSearchOrder) {
  Database db(
      "person 1\n name Mary /smith/\n birth 1890 @ Boston\n"
      "person 2\n name john /SMITH/\n"
      "person 3\n name Zoe /Abbot/\n"
      "word Smithson\n");
  Bytes names = db.file("NAME2.DAT");
  ASSERT_EQ(names.size() % 21, 0u);
  const int count = static_cast<int>(names.size() / 21) - 1;
  EXPECT_EQ(count, 7);  // Mary smith Boston john Zoe Abbot Smithson
  // Walk the tree in order from record 1; the texts must come out sorted upper-cased, the
  // first spelling kept, and every record reached once.
  std::vector<std::string> inOrder;
  std::vector<int> depthOf;
  // The lambda is handed itself so that it can recurse. Link 0 means no child, and visiting left,
  // own text, right yields a search tree in sorted order.
  auto walk = [&](auto&& self, int n, int depth) -> void {
    if (n == 0) return;
    std::size_t at = static_cast<std::size_t>(n) * 21;
    self(self, word(names, at), depth + 1);
    std::string t = text(names, at + 2, 17);
    inOrder.push_back(t.substr(0, t.find('\0')));
    depthOf.push_back(depth);
    self(self, word(names, at + 19), depth + 1);
  };
  walk(walk, 1, 1);
  // By plain bytes john would come after Zoe; here it sorts as JOHN. smith precedes Smithson
  // because it is a prefix of it.
  EXPECT_EQ(inOrder, (std::vector<std::string>{"Abbot", "Boston", "john", "Mary", "smith", "Smithson", "Zoe"}));
  for (int depth : depthOf) EXPECT_LE(depth, 3);  // balanced: 7 records in three levels
  // Both persons carry the one record of smith.
  Bytes indiv = db.file("INDIV2.DAT");
  EXPECT_EQ(word(indiv, 92), word(indiv, std::size_t{2} * 92));
}

TEST(Builder, FamiliesLinkChildrenSpousesAndNextMarriages) {
  Database db(
      "person 1\n sex M\nperson 2\nperson 3\nperson 4\nperson 5\n"
      "family 1\n husband 1\n wife 2\n children 4 5\n marriage 3 JUN 1880 @ Rome\n"
      "family 3\n husband 1\n wife 3\n");
  Bytes indiv = db.file("INDIV2.DAT");
  Bytes marr = db.file("MARR2.DAT");
  ASSERT_EQ(marr.size(), 4u * 28);
  EXPECT_EQ(word(marr, 28 + 0), 1);
  EXPECT_EQ(word(marr, 28 + 2), 2);
  EXPECT_EQ(word(marr, 28 + 4), 4);
  EXPECT_EQ(slice(marr, 28 + 6, 4), (Bytes{0x75, 0x83, 0x0E, 0x00}));
  EXPECT_NE(word(marr, 28 + 10), 0);
  // Marriages form a chain: person 1 points to family 1, whose link at 23 leads to family 3, where
  // 0 ends it. Children form another, from the first child at 4 in the marriage through the
  // sibling link at 74 in the person.
  EXPECT_EQ(word(marr, 28 + 23), 3);  // husband's next marriage
  EXPECT_EQ(word(marr, 28 + 25), 0);
  EXPECT_EQ(word(marr, 3 * 28 + 23), 0);
  EXPECT_EQ(word(indiv, 92 + 76), 1);      // own marriage of 1
  EXPECT_EQ(word(indiv, 3 * 92 + 76), 3);  // own marriage of 3
  EXPECT_EQ(word(indiv, 4 * 92 + 74), 5);  // next sibling of 4
  EXPECT_EQ(word(indiv, 5 * 92 + 74), 0);
  EXPECT_EQ(word(indiv, 4 * 92 + 78), 1);  // parents' marriage
  EXPECT_EQ(word(indiv, 5 * 92 + 78), 1);
  // The header gives the highest record number, right-aligned in ten characters from byte 1: 3,
  // although only two families are described.
  EXPECT_EQ(text(marr, 1, 10), "         3");
  EXPECT_EQ(text(indiv, 1, 10), "         5");
}

TEST(Builder, NotesChainOverRecordsOf254Bytes) {
  std::string longLine(300, 'x');
  Database db("notes 1\n next 0\n text \"raw\\x01\\\"q\\\"\"\nperson 1\n note first\n note " + longLine + "\n");
  Bytes notes = db.file("NOTES2.DAT");
  ASSERT_EQ(notes.size(), 4u * 256);
  EXPECT_EQ(text(notes, 256 + 2, 6), "raw\x01\"q");
  Bytes indiv = db.file("INDIV2.DAT");
  EXPECT_EQ(word(indiv, 92 + 90), 2);  // record 1 is taken by the raw record
  EXPECT_EQ(word(notes, std::size_t{2} * 256), 3);
  EXPECT_EQ(text(notes, 2 * 256 + 2, 6), "first\x01");
  EXPECT_EQ(word(notes, std::size_t{3} * 256), 0);
  // 5 + 1 + 300 = 306 bytes: 254 in record 2, 52 in record 3, then zero fill.
  EXPECT_EQ(text(notes, 3 * 256 + 2, 52), std::string(52, 'x'));
  EXPECT_EQ(notes[3 * 256 + 2 + 52], 0);
}

TEST(Builder, RawStatementsOverrideWhatTheDescriptionMakes) {
  Database db(
      "person 1\n sex \"\"\n set ownMarriage -1\n set nextSibling 32767\n"
      "family 1\n set wifeNextMarriage 7\n"
      "header INDIV2.DAT \"1234\\x00\\x00\"\n"
      "truncate MARR2.DAT 10\n"
      "omit NOTES2.DAT\n"
      "namerecord 1 1 0 LOOP\n");
  Bytes indiv = db.file("INDIV2.DAT");
  EXPECT_EQ(indiv[92 + 10], 0);
  EXPECT_EQ(slice(indiv, 92 + 76, 2), (Bytes{0xFF, 0xFF}));
  EXPECT_EQ(slice(indiv, 92 + 74, 2), (Bytes{0xFF, 0x7F}));
  // The given header text is filled up with spaces to ten characters. The length is passed because
  // the literal would otherwise end at its first zero.
  EXPECT_EQ(text(indiv, 1, 10), std::string("1234\0\0    ", 10));
  EXPECT_EQ(db.file("MARR2.DAT").size(), 10u);
  EXPECT_FALSE(std::filesystem::exists(db.dir + "NOTES2.DAT"));
  Bytes names = db.file("NAME2.DAT");
  EXPECT_EQ(word(names, 21), 1);
  EXPECT_EQ(text(names, 23, 5), std::string("LOOP\0", 5));
}

TEST(Builder, FaultsInTheDescriptionNameTheirLine) {
  // Among these, the year 5000 exceeds the 4095 that 12 bits hold, the surname has 20 characters
  // where 17 fit, the id 11 where 10 fit, and husband 9 is never described.
  const char* faults[] = {
      "person 1\n bogus 3\n",
      "person 0\n",
      "person 1\nperson 1\n",
      "person 1\n birth 12 JAN 5000\n",
      "person 1\n name \"unterminated\n",
      "person 1\n name /ThisSurnameIsTooLong/\n",
      "family 1\n husband 9\n",
      "person 1\n id ELEVENCHARS\n",
  };
  for (const char* fault : faults)
    EXPECT_THROW(pafbuild::buildTemporaryDatabase(fault), pafbuild::DescriptionError) << fault;
  try {
    pafbuild::buildTemporaryDatabase("# comment\nperson 1\n\n  frobnicate\n");
    FAIL();
  } catch (const pafbuild::DescriptionError& e) {
    EXPECT_NE(std::string(e.what()).find("line 4"), std::string::npos) << e.what();
  }
}

}  // namespace
