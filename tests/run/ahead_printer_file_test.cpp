// A long run to a printer file, formatted ahead on threads: the recording printers print as the
// file does (a worksheet's bytes a buffer at a time, a relative's lines as they are made, as the
// file keeps whole jobs only), and the file ends as a run formatted in itself leaves it, also
// where worksheets fail half way on the database.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/database_reading.h"
#include "database/records.h"
#include "platform/error.h"
#include "platform/linux/device_printer.h"
#include "run/worksheet_run.h"
#include "support/fixed_clock.h"
#include "support/host_files.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

// Three hundred people in families with places and notes; the child chain of family 40 is
// broken, so that the worksheets of its parents (118 and 119) fail half way.
std::string familiesWithABrokenChain() {
  std::string text;
  for (int rin = 1; rin <= 300; ++rin) {
    text += "person " + std::to_string(rin) + "\n  name Given" + std::to_string(rin) + " /Sur" +
            std::to_string(rin % 23) + "/\n  sex " + (rin % 2 == 1 ? "M" : "F") + "\n  birth 2 FEB " +
            std::to_string(1800 + rin % 120) + " @ Town" + std::to_string(rin % 11) + ", County, State\n";
    if (rin % 4 == 0) text += "  note \"Notes of " + std::to_string(rin) + ", long enough to take a line\"\n";
    if (rin == 120) text += "  set nextSibling -1\n";
  }
  for (int family = 1; family <= 100; ++family)
    text += "family " + std::to_string(family) + "\n  husband " + std::to_string(3 * family - 2) + "\n  wife " +
            std::to_string(3 * family - 1) + "\n  children " + std::to_string(3 * family) + "\n  marriage 1830\n";
  return text;
}

TEST(AheadPrinterFile, EndsAsARunFormattedInItselfLeavesIt) {
  const testing::TempDatabase built(familiesWithABrokenChain());
  std::vector<std::int32_t> rins;
  for (int round = 0; round < 2; ++round)
    for (std::int32_t rin = 1; rin <= 300; ++rin) rins.push_back(rin);
  const FixedClock clock{CalendarDate{1995, 1, 15}};

  auto printed = [&](bool inTheRun, std::vector<std::int32_t>& failed) {
    const std::string name = inTheRun ? "INRUN.PRN" : "AHEAD.PRN";
    Database database = databaseAt(testing::hostFiles(), built.dir);
    readRecordCounts(database);
    WorksheetSettings settings;
    settings.outputTarget = OutputTarget::Printer;
    DevicePrinter printer(built.dir + name, systemDeviceCalls(), true);
    RunHooks hooks;
    if (inTheRun) hooks.progress = [](std::size_t, std::size_t, std::int32_t) {};
    hooks.worksheetFailed = [&failed](std::int32_t rin, const MerlixError&) { failed.push_back(rin); };
    const DatabaseReading reading(database);
    runWorksheets(database, settings, rins, RunDestination{.printer = &printer}, clock, testing::hostFiles(),
                  RunScreen{}, hooks);
    return built.readFile(name);
  };
  std::vector<std::int32_t> failedInRun;
  std::vector<std::int32_t> failedAhead;
  const std::string inRun = printed(true, failedInRun);
  const std::string ahead = printed(false, failedAhead);
  EXPECT_EQ(failedInRun, (std::vector<std::int32_t>{118, 119, 118, 119}));
  EXPECT_EQ(failedAhead, failedInRun);
  EXPECT_GT(inRun.size(), std::size_t{4} << 16);
  EXPECT_EQ(ahead, inRun);
}

}  // namespace
}  // namespace merlix
