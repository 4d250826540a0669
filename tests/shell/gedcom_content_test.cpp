/*
 * Checks how rinRangesText writes a list of RINs as short text, with runs joined into ranges and a
 * long list cut off.
 */
#include "shell/gedcom_content.h"

#include <gtest/gtest.h>

#include <vector>

namespace merlix {
namespace {

TEST(RinRangesText, RunsBecomeRangesInTheOrderGivenAndALongListEnds) {
  const std::vector<std::int32_t> rins{12, 30, 31, 32, 7, 8, 40, 39, 5};
  EXPECT_EQ(rinRangesText(rins, 100), "12, 30-32, 7-8, 40, 39, 5");
  // "12, 30-32, 7-8" takes 14 characters and ", 40" would make 18, past the limit of 15.
  EXPECT_EQ(rinRangesText(rins, 15), "12, 30-32, 7-8, ...");
  EXPECT_EQ(rinRangesText(std::vector<std::int32_t>{3, 3}, 100), "3, 3");
  EXPECT_EQ(rinRangesText({}, 100), "");
  std::vector<std::int32_t> many;
  for (std::int32_t rin = 1; rin < 2000; rin += 2) many.push_back(rin);
  const std::string text = rinRangesText(many, 160);
  // The closing ", ..." may add five characters to the limit of 160.
  EXPECT_LE(text.size(), 165u);
  EXPECT_TRUE(text.starts_with("1, 3, 5, ")) << text;
  EXPECT_TRUE(text.ends_with(", ...")) << text;
}

}  // namespace
}  // namespace merlix
