/*
 * Checks the two ways RINs are read, from a list and from a command line argument, and how a list
 * is written back. The list reader is forgiving and turns what is no number into 0, while the
 * argument reader refuses the whole argument with a fault text. The same table of lists is read
 * once as whole texts and once in pieces through RinTextScan, which carries the state from piece
 * to piece. The file tests use a file system in memory and cover the texts kept for messages and
 * the limits on size.
 */
#include "shell/rin_list.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "support/memory_file_system.h"
#include "support/rin_list_text.h"

namespace merlix {
namespace {

struct ListCase {
  const char* text;
  std::vector<std::int32_t> rins;
};

// Blanks, commas and line ends separate numbers, and " ,, " counts as one separator, but an empty
// line gives a 0. An item without a leading number reads as 0, "12x" as 12, and a number too large
// is held at 2147483647. The character 0x1a ends the list.
const ListCase kListCases[] = {
    {"", {}},
    {"12\n7\n12\n", {12, 7, 12}},
    {"12\r\n7\r\n12\r\n", {12, 7, 12}},
    {"12\n7\n12", {12, 7, 12}},
    {"12,7\n", {12, 7}},
    {"12 7,3", {12, 7, 3}},
    {"12\n7\n12\n\n", {12, 7, 12, 0}},  // the empty last line reads as one more number
    {"12\r\n\r\n", {12, 0}},
    {"\n", {0}},
    {"  12 ,, 7\n", {12, 7}},
    {"12\nabc\n7\n", {12, 0, 7}},
    {"12x\n", {12}},
    {"-3\n", {-3}},
    {"99999999999\n", {2147483647}},
    {"12\r\n7\r\n\x1a", {12, 7}},
};

TEST(RinList, ReadsTheNumbersAsTheListFileIsRead) {
  for (const ListCase& c : kListCases) {
    EXPECT_EQ(parseRinList(c.text), c.rins) << "text: \"" << c.text << "\"";
  }
}

TEST(RinArgument, AcceptsOnlyDecimalNumbers) {
  EXPECT_EQ(parseRinArgument("12,7,12"), (std::vector<std::int32_t>{12, 7, 12}));
  EXPECT_EQ(parseRinArgument("12 7"), (std::vector<std::int32_t>{12, 7}));
  EXPECT_EQ(parseRinArgument("5"), (std::vector<std::int32_t>{5}));
  // One bad item spoils the whole argument: "12,x" gives no value at all, where a list would give
  // 12 and 0.
  for (const char* bad : {"", ",", "12,x", "12a", "1.5", "-"}) {
    EXPECT_EQ(parseRinArgument(bad), std::nullopt) << bad;
  }
}

TEST(RinArgument, RangesStandForEveryRinFromStartToEnd) {
  EXPECT_EQ(parseRinArgument("12,30-33,7"), (std::vector<std::int32_t>{12, 30, 31, 32, 33, 7}));
  // The first dash is a sign and the second marks the range, so this counts from -2 up to 1.
  EXPECT_EQ(parseRinArgument("-2-1"), (std::vector<std::int32_t>{-2, -1, 0, 1}));
  // The longest range allowed; 1-32768 below is one RIN too many.
  EXPECT_EQ(readRinArgument("1-32767").rins.size(), 32767u);
  const struct {
    const char* text;
    const char* fault;
  } bad[] = {
      {"40-30", "the range 40-30 ends below its start"},
      {"1-32768", "the range 1-32768 holds more than 32767 RINs"},
      {"3-", "\"3-\" is neither a RIN nor a range of RINs"},
      {"1-2-3", "\"1-2-3\" is neither a RIN nor a range of RINs"},
      {" , ", "no RIN given"},
  };
  for (const auto& c : bad) {
    EXPECT_EQ(readRinArgument(c.text).fault, c.fault) << c.text;
    EXPECT_EQ(parseRinArgument(c.text), std::nullopt) << c.text;
  }
}

// One RIN beyond the 32-bit range is no fault of the list but a RIN outside every database,
// kept as typed for its message; a range reaching beyond it cannot be counted out.
TEST(RinArgument, ARinBeyondThe32BitRangeIsKeptAsTyped) {
  const RinArgument beyond = readRinArgument("1,4294967297,-99999999999,2147483647");
  EXPECT_EQ(beyond.fault, "");
  EXPECT_EQ(beyond.rins, (std::vector<std::int32_t>{1, 2147483647, -2147483647 - 1, 2147483647}));
  // The keys are positions counted from 0. The last number does fit 32 bits, but it equals the
  // value that larger ones are held at, so its text is kept as well.
  EXPECT_EQ(beyond.typed,
            (std::map<std::size_t, std::string>{{1, "4294967297"}, {2, "-99999999999"}, {3, "2147483647"}}));
  EXPECT_EQ(readRinArgument("4294967290-4294967297").fault, "RIN 4294967290 is beyond every RIN");
  // Where a typed text is kept it is written instead of the held value, so the list shows what the
  // user gave.
  EXPECT_EQ(rinListText(beyond.rins, beyond.typed), "1\r\n4294967297\r\n-99999999999\r\n2147483647\r\n");
}

TEST(RinList, AWrittenListReadsBackAsItWasWritten) {
  const std::vector<std::int32_t> rins{12, 7, 12, 32767};
  EXPECT_EQ(rinListText(rins), "12\r\n7\r\n12\r\n32767\r\n");
  EXPECT_EQ(parseRinList(rinListText(rins)), rins);
  EXPECT_EQ(rinListText({}), "");
}

// Read a piece at a time, wherever the pieces are cut, a list gives what it gives whole.
TEST(RinList, PiecesCutAnywhereReadAsTheWhole) {
  for (const ListCase& c : kListCases) {
    const std::string text = c.text;
    // Both cuts run up to the full size, so empty pieces occur too. "12\r\n7" cut at 1 and 3 gives
    // "1", "2\r" and "\n7", which splits a number and a line end.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      for (std::size_t second = cut; second <= text.size(); ++second) {
        // A fresh scan for each pair of cuts, since it remembers what the pieces before have left
        // open.
        RinTextScan scan;
        std::vector<RinListItem> items;
        scanRinText(scan, std::string_view(text).substr(0, cut), items);
        scanRinText(scan, std::string_view(text).substr(cut, second - cut), items);
        scanRinText(scan, std::string_view(text).substr(second), items);
        // A number at the very end could still go on in a further piece, so it takes this call
        // after the last one to settle it.
        finishRinText(scan, items);
        std::vector<std::int32_t> rins;
        rins.reserve(items.size());
        for (const RinListItem& item : items) rins.push_back(item.rin);
        EXPECT_EQ(rins, c.rins) << "text: \"" << c.text << "\" cut at " << cut << " and " << second;
      }
    }
  }
}

TEST(RinListFile, KeepsTheTextsOfTheFirstItemsThatAreNoNumbers) {
  MemoryFileSystem files;
  std::string text = "12\nabc\n+\n7x\n";
  for (int k = 0; k < 20; ++k) text.append("n").append(std::to_string(k)).append(",");
  text += std::string(100, 'z') + "\n\n";
  files.putFile("/l/LIST.RIN", text);
  const RinListFile list = readRinListFile(files, "/l/LIST.RIN");
  EXPECT_EQ(list.limit, RinListLimit::None);
  EXPECT_EQ(list.rins, parseRinList(text));
  // Positions 1 and 2 hold "abc" and "+", and n0 to n7 follow at 4 to 11, which makes ten texts;
  // n8 and later ones are dropped. The test stops here on a mismatch, as the lookups below need
  // these entries.
  ASSERT_EQ(list.notNumbers.size(), kNamedRinListItems);
  EXPECT_EQ(list.notNumbers.at(1), "abc");
  EXPECT_EQ(list.notNumbers.at(2), "+");
  EXPECT_EQ(list.notNumbers.count(3), 0u);  // 7x begins with a number
  EXPECT_EQ(list.notNumbers.at(4), "n0");
  EXPECT_EQ(list.notNumbers.rbegin()->second, "n7");
  EXPECT_EQ(shownItemText("abc"), "abc");
  // Control characters are shown as escapes and the byte 0xff as a question mark, so an item
  // cannot disturb the terminal that shows it.
  EXPECT_EQ(shownItemText("a\x01\xff\x1b"), "a\\x01?\\e");
  // Longer items are cut to 20 characters and marked with dots.
  EXPECT_EQ(shownItemText(std::string(100, 'z')), std::string(20, 'z') + "...");
}

TEST(RinListFile, StopsPastItsLimits) {
  MemoryFileSystem files;
  const struct {
    std::string text;
    RinListLimit limit;
  } cases[] = {
      {"1,2,3", RinListLimit::None},  // exactly the items allowed
      {"1,2,3,", RinListLimit::None},
      {"1,2,3,,", RinListLimit::Items},  // the remainder of separators is one more
      {"1,2,3,4", RinListLimit::Items},
      {"12345678", RinListLimit::None},  // exactly the bytes allowed
      {"123456789", RinListLimit::Bytes},
      {"1\n2\n3\x1a"
       "junk after the end mark",
       RinListLimit::None},
  };
  for (const auto& c : cases) {
    files.putFile("/l/LIST.RIN", c.text);
    // At most 3 items and 8 bytes. "1,2,3,," has 7 bytes, so it fails by its items alone, and the
    // text with the end mark passes because the mark is its sixth byte and the rest does not
    // count.
    const RinListFile list = readRinListFile(files, "/l/LIST.RIN", 3, 8);
    EXPECT_EQ(list.limit, c.limit) << c.text;
    EXPECT_LE(list.rins.size(), 3u) << c.text;
  }
  const std::size_t most = kMostRinListItems;
  const std::int64_t bytes = kMostRinListBytes;
  EXPECT_EQ(most, 1000000u);
  EXPECT_EQ(bytes, 64 * 1024 * 1024);
}

}  // namespace
}  // namespace merlix
