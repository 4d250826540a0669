#include "shell/rin_list.h"

#include <gtest/gtest.h>

namespace merlix {
namespace {

struct ListCase {
  const char* text;
  std::vector<std::int32_t> rins;
};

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

}  // namespace
}  // namespace merlix
