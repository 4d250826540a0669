// The printer settings a new database starts with, as the user meets them: the printer settings
// screen shows them, and saving them at once writes the file of start values.
#include <gtest/gtest.h>

#include "support/shell_run.h"

namespace merlix::testing {
namespace {

std::string crlfLines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text.append(line).append("\r\n");
  return text;
}

TEST(StartValues, SavedAtOnceTheyAreTheFileOfStartValues) {
  TempDatabase db{kShellFamily};
  ASSERT_FALSE(db.has("MERLIX.CFG"));
  ShellRun run{db.typed()};
  run.terminal.type(
      "2"
      "S");  // the printer settings, saved as they are
  run.run();
  ASSERT_TRUE(run.scriptEnded);
  EXPECT_EQ(run.text(5, 43, 14), "Not compressed");
  EXPECT_EQ(run.text(14, 43, 11), "Print Notes");
  EXPECT_EQ(db.readFile("MERLIX.CFG"),
            crlfLines({"N", " 1 ", "\\015\\   \\   \\   \\   ", " 1 ", "\\018\\   \\   \\   \\   ", " 6 ", " 6 ", " 0 ",
                       " 0 ", " 66 ", " 80 ", "Y"}));
}

}  // namespace
}  // namespace merlix::testing
