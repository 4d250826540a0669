/*
 * Checks how a chart's heading gets the database's name: databaseName() takes the last part of the
 * directory, with or without a closing slash, and turns its UTF-8 into code page 437.
 */
#include "shell/chart_run.h"

#include <gtest/gtest.h>

namespace merlix {
namespace {

struct NameCase {
  const char* name;
  std::string directory;
  std::string heading;  // code page 437
};

class ChartDatabaseName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ChartDatabaseName, IsTheDirectorysLastNameInTheChartsCodePage) {
  EXPECT_EQ(databaseName(GetParam().directory), GetParam().heading);
}

INSTANTIATE_TEST_SUITE_P(
    Directories, ChartDatabaseName,
    ::testing::Values(NameCase{"Plain", "/home/me/paf/", "paf"}, NameCase{"NoSlashAtTheEnd", "/home/me/PAF", "PAF"},
                      NameCase{"Relative", "paf/", "paf"}, NameCase{"TheRoot", "/", "/"},
                      NameCase{"Accented", "/home/me/M\xC3\xBCller Stammbaum/", "M\x81ller Stammbaum"},
                      NameCase{"NotInTheCodePage", "/x/\xE6\x97\xA5\xE6\x9C\xAC/", "??"},
                      NameCase{"NoUtf8",
                               "/x/a\xFF"
                               "b/",
                               "a?b"},
                      NameCase{"CutShort", "/x/caf\xC3", "caf?"}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace merlix
