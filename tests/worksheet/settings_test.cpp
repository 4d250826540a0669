/*
 * Pins the values that a default-made WorksheetSettings starts with, so that a changed default
 * shows up here.
 */
#include <gtest/gtest.h>

#include "worksheet/worksheet_settings.h"

namespace merlix {
namespace {

TEST(Settings, StartValues) {
  const WorksheetSettings settings;
  const PrinterSettings& p = settings.printer;
  EXPECT_FALSE(p.compressed);
  EXPECT_TRUE(p.printNotes);
  // The count, not the value 255, decides how many codes go to the printer: with 1 it is byte 15
  // alone.
  EXPECT_EQ(p.compressedOnCodes, (std::array<std::uint8_t, 5>{15, 255, 255, 255, 255}));
  EXPECT_EQ(p.compressedOnCount, 1);
  EXPECT_EQ(p.compressedOffCodes, (std::array<std::uint8_t, 5>{18, 255, 255, 255, 255}));
  EXPECT_EQ(p.compressedOffCount, 1);
  EXPECT_EQ(p.topMargin, 6);
  EXPECT_EQ(p.bottomMargin, 6);
  EXPECT_EQ(p.leftMargin, 0);
  EXPECT_EQ(p.rightMargin, 0);
  EXPECT_EQ(p.paperHeight, 66);
  EXPECT_EQ(p.paperWidth, 80);
  // Compared as a number, so a new order of the enumerators shows.
  EXPECT_EQ(static_cast<int>(settings.outputTarget), 0);
  EXPECT_TRUE(settings.outputFileName.empty());  // no file chosen yet
  EXPECT_TRUE(settings.databasePath.empty());
}

}  // namespace
}  // namespace merlix
