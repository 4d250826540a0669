// The layer check run on a copy of src/ with one fault put in: each must be refused, by name,
// and the copy without it must pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using merlix::testing::TempDir;

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct PutIn {
  const char* name;
  const char* file;  // below src/
  const char* text;  // appended to it
  const char* said;  // what the report must hold
};

// The check's report and exit status, run on `tree`.
std::pair<std::string, int> runCheck(const fs::path& tree) {
  // The tree is not passed as an argument: the path of its own copy of the script is all that ties
  // the run to it. The single quotes hold a path with spaces together.
  const std::string command = "bash '" + (tree / "tools/check-layers.sh").string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  // Everything is read before pclose closes the pipe; a script still writing at that point would
  // be cut short.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  // A script ended by a signal has no exit status; -1 matches neither the 0 nor the 1 the tests
  // expect.
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The returned path does not keep the directory alive, so dir has to outlast the runs on it.
// tools/ is made first because copy_file creates no parent directories.
fs::path copyOfTheTree(const TempDir& dir) {
  const fs::path source = MERLIX_SOURCE_DIR;
  fs::create_directories(dir.path() / "tools");
  fs::copy_file(source / "tools/check-layers.sh", dir.path() / "tools/check-layers.sh");
  fs::copy(source / "src", dir.path() / "src", fs::copy_options::recursive);
  return dir.path();
}

class CheckLayers : public ::testing::TestWithParam<PutIn> {};

TEST_P(CheckLayers, RefusesTheFaultByName) {
  TempDir dir("check-layers");
  const fs::path tree = copyOfTheTree(dir);
  // The untouched copy must pass, or the refusal below might not come from the added text. The
  // second run happens only on failure, for the message.
  ASSERT_EQ(runCheck(tree).second, 0) << runCheck(tree).first;

  // The stream is a temporary, closed at the end of this statement, so the text is in the file
  // before the check reads it.
  std::ofstream(tree / "src" / GetParam().file, std::ios::app) << GetParam().text;
  const auto [report, status] = runCheck(tree);
  EXPECT_EQ(status, 1);
  EXPECT_NE(report.find(GetParam().said), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CheckLayers,
    ::testing::Values(
        PutIn{"WorksheetInPlatformInQuotes", "platform/clock.h", "#include \"worksheet/worksheet.h\"\n",
              "platform may not include worksheet"},
        PutIn{"WorksheetInPlatformInBrackets", "platform/clock.h", "#include <worksheet/worksheet.h>\n",
              "a header of ours is included as \"worksheet/worksheet.h\""},
        PutIn{"PosixOutsideTheLinuxSide", "platform/error.cpp", "#include <unistd.h>\n",
              "<unistd.h> outside src/platform/linux"},
        PutIn{"NcursesInTheShell", "shell/batch.cpp", "#include <curses.h>\n", "<curses.h> outside src/platform/linux"},
        PutIn{"GedcomUsingTheRun", "gedcom/gedcom_lines.cpp", "#include \"run/worksheet_run.h\"\n",
              "gedcom may not include run"},
        PutIn{"ANewGlobal", "database/dates.cpp", "namespace merlix {\nint gCalls = 0;\n}\n",
              "\"gCalls\": a mutable object at namespace scope"},
        PutIn{"ANewGlobalOfAClassType", "search/search.cpp", "namespace merlix {\nstd::vector<int> cache{};\n}\n",
              "\"cache\": a mutable object at namespace scope"}),
    [](const ::testing::TestParamInfo<PutIn>& param) { return std::string(param.param.name); });

// The added lines come close to refused ones: = 2 is a default argument, = 0 initialises a member,
// and kOther{4} has braces as cache{} does but is const. In kName the pointer itself is const, not
// just the characters.
TEST(CheckLayersTree, ConstantsFunctionsAndTypesAtNamespaceScopeAreNotGlobals) {
  TempDir dir("check-layers");
  const fs::path tree = copyOfTheTree(dir);
  std::ofstream(tree / "src/database/dates.cpp", std::ios::app)
      << "namespace merlix {\nconstexpr int kLimit = 3;\nconst char* const kName = \"x\";\nstatic const int "
         "kOther{4};\n"
         "int twice(int n = 2);\nstruct Pair {\n  int a = 0;\n};\nusing Count = int;\n}\n";
  const auto [report, status] = runCheck(tree);
  EXPECT_EQ(status, 0) << report;
}

}  // namespace
