/*
 * Checks reading RINs from list-file text and from a typed argument, and writing them back as list
 * text. The list reader is lenient: a line it cannot read still counts, as 0. The argument reader
 * refuses the whole text over one bad item; parseRinArgument then returns nullopt, where
 * readRinArgument words the fault.
 */
#include "shell/rin_list.h"

#include <gtest/gtest.h>

namespace merlix {
namespace {

struct ListCase {
  const char* text;
  std::vector<std::int32_t> rins;
};

// Order and repeats are kept. A number too large for 32 bits stops at 2147483647, and a closing
// \x1a adds no 0, unlike "abc".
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
  for (const char* bad : {"", ",", "12,x", "12a", "1.5", "-"}) {
    EXPECT_EQ(parseRinArgument(bad), std::nullopt) << bad;
  }
}

TEST(RinArgument, RangesStandForEveryRinFromStartToEnd) {
  EXPECT_EQ(parseRinArgument("12,30-33,7"), (std::vector<std::int32_t>{12, 30, 31, 32, 33, 7}));
  // The first minus is a sign and the second the range dash, so this runs from -2 to 1.
  EXPECT_EQ(parseRinArgument("-2-1"), (std::vector<std::int32_t>{-2, -1, 0, 1}));
  // The largest range accepted; 1-32768 below is one RIN over.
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

TEST(RinList, AWrittenListReadsBackAsItWasWritten) {
  const std::vector<std::int32_t> rins{12, 7, 12, 32767};
  EXPECT_EQ(rinListText(rins), "12\r\n7\r\n12\r\n32767\r\n");
  // The closing line end must not read back as an extra 0.
  EXPECT_EQ(parseRinList(rinListText(rins)), rins);
  EXPECT_EQ(rinListText({}), "");
}

}  // namespace
}  // namespace merlix
