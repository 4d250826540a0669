// The lean formatter of the benchmarks (bench/yardsticks/lean_formatter.cpp) writes the bytes
// the batch writes to a file, on every database it is a yardstick on: the generated benchmark
// databases, the sample, and a family of the cases of its layout those leave rare (long names,
// dual years, a marriage without a spouse, a child married twice, chains longer than the lists).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <ctime>
#include <string>
#include <vector>

#include "benchdb/bench_database.h"
#include "support/host_text.h"
#include "support/temp_database.h"
#include "support/temp_dir.h"

namespace merlix {
namespace {

using testing::quoted;
using testing::readFile;
using testing::TempDatabase;
using testing::TempDir;

int exitStatus(const std::string& command) {
  const int raw = std::system(("timeout 60 " + command + " </dev/null >/dev/null 2>&1").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

struct Outputs {
  std::string program;
  std::string lean;
  int leanStatus = -1;
};

// The batch's file and the lean formatter's for RINs 1..last of the database in dir.
Outputs bothOutputs(const std::string& dir, int last) {
  TempDir out{"merlix-lean"};
  const std::string range = "1-" + std::to_string(last);
  // The program fails the run when a RIN is deleted; what it wrote is what counts here.
  exitStatus(quoted(MERLIX_BINARY) + " " + quoted(dir) + " --rin " + range + " --output " +
             quoted(out.dir() + "m.txt"));
  Outputs outputs;
  outputs.leanStatus = exitStatus(quoted(MERLIX_LEAN_FORMATTER) + " " + quoted(dir) + " 1 " + std::to_string(last) +
                                  " " + quoted(out.dir() + "l.txt"));
  outputs.program = readFile(out.dir() + "m.txt");
  outputs.lean = readFile(out.dir() + "l.txt");
  return outputs;
}

int today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_yday;
}

// Both write today's date: a run over midnight is made again.
void expectSameBytes(const std::string& dir, int last) {
  Outputs outputs;
  for (int tries = 0; tries < 2; ++tries) {
    const int day = today();
    outputs = bothOutputs(dir, last);
    if (today() == day) break;
  }
  ASSERT_EQ(outputs.leanStatus, 0);
  ASSERT_GT(outputs.program.size(), 0u);
  // The first byte that differs, with the text around it, says more than two whole outputs.
  std::size_t at = 0;
  while (at < outputs.program.size() && at < outputs.lean.size() && outputs.program[at] == outputs.lean[at]) ++at;
  const std::size_t from = at > 300 ? at - 300 : 0;
  EXPECT_EQ(outputs.program.size(), outputs.lean.size());
  EXPECT_EQ(outputs.program.substr(from, 400), outputs.lean.substr(from, 400)) << "first difference at byte " << at;
}

struct Generated {
  std::uint64_t seed;
  int size;
};

class LeanFormatterOnBenchDatabase : public ::testing::TestWithParam<Generated> {};

TEST_P(LeanFormatterOnBenchDatabase, WritesTheBatchBytes) {
  TempDir db{"merlix-lean-db"};
  const benchdb::BenchDatabase made = benchdb::writeBenchDatabase(GetParam().seed, GetParam().size, db.dir());
  expectSameBytes(db.dir(), made.individuals);
}

// The smallest database holds a largest family of one marriage; 500 people one of several
// marriages, children and grandchildren, notes on some.
INSTANTIATE_TEST_SUITE_P(Sizes, LeanFormatterOnBenchDatabase,
                         ::testing::Values(Generated{1, 500}, Generated{7, 1200},
                                           Generated{3, benchdb::kMinIndividuals}));

TEST(LeanFormatter, WritesTheBatchBytesOfTheSample) {
  const TempDatabase sample = TempDatabase::sampleCopy();
  expectSameBytes(sample.dir, 33);
}

// Names of 17 characters in every part (a title too long to centre), a dual year, qualifiers,
// a status word, a surname without letters and one in lower case, a man's marriage without a
// wife but with children, a child married twice, once without a wife, a woman married twice, a
// deleted record among the RINs and notes over several lines.
constexpr const char* kRareCases = R"(
person 1
  name Bartholomewsworth Christophersonia Maximilianusjohn /Featherstonehaugh/ Quartermastergen
  sex M
  id ABCDEFGHIJ
  birth 12 FEB 1750/51 @ Springfieldtownsh, Sangamonshirecou, Illinoisterritor, Unitedstatesofam
  christening ABT 3 MAR 1750 @ Springfield
  death BEF MAY 1820
  burial AFT 1821 @ , Kessler, Indiana
  note First line of the notes, long enough to run on past one record of the notes file, which holds two hundred and fifty four bytes of text, so that its words go on in the next.
  note A second line.

person 2
  name Mary /123/
  birth 1752
  christening SUBMITTED

person 3
  name John /mcDonald/ Jr.
  sex M
  birth 4 JUL 1771

person 4
  name /Ashcraft/
  death STILLBORN

person 5
  name Ada /O'Brien/

person 6
  name Hal /Tymczak/
  sex M

person 7
  name Ruth /Pfister/
  birth 1760

person 8
  name Jane /Lloyd/

person 9
  name Tom /Schwartz/
  sex M

person 10
  name Ann /Burroughs/

person 11
  name Kit /Lee/
  sex M

person 12
  name Gone /Away/
  sex D

person 13

person 14
  name Sam /Rupert/
  sex M

family 1
  husband 1
  wife 2
  children 3 4 5
  marriage 1 JAN 1770 @ Springfield, Sangamon, Illinois, USA

family 2
  husband 1
  children 6

family 3
  husband 1
  wife 7
  marriage "Not Married"

family 4
  husband 3
  wife 8
  children 9 10
  marriage ABT 1795

family 5
  husband 3
  children 11

family 6
  husband 14
  wife 8
  marriage 1801
)";

TEST(LeanFormatter, WritesTheBatchBytesOfRareCases) {
  const TempDatabase db(kRareCases);
  expectSameBytes(db.dir, 14);
}

// Every chain one longer than the worksheet's list: 21 marriages of the individual, 31 children
// of one, and one of those children with 21 marriages and 31 grandchildren in the first.
std::string longChains() {
  std::string text;
  auto person = [&](int rin, const char* sex) {
    text += "person " + std::to_string(rin) + "\n  name Given" + std::to_string(rin) + " /Chain/\n  sex " + sex +
            "\n  birth " + std::to_string(1 + rin % 28) + " MAR " + std::to_string(1700 + rin) + "\n";
  };
  auto families = [&](int first, int husband, int wives, int children) {
    for (int k = 0; k < 21; ++k) {
      text += "family " + std::to_string(first + k) + "\n  husband " + std::to_string(husband) + "\n  wife " +
              std::to_string(wives + k) + "\n";
      if (k == 0) {
        text += "  children";
        for (int c = 0; c < 31; ++c) {
          text += ' ';
          text += std::to_string(children + c);
        }
        text += "\n";
      }
    }
  };
  person(1, "M");
  for (int k = 0; k < 21; ++k) person(100 + k, "F");
  for (int c = 0; c < 31; ++c) person(200 + c, "M");
  for (int k = 0; k < 21; ++k) person(300 + k, "F");
  for (int c = 0; c < 31; ++c) person(400 + c, c % 2 ? "M" : "F");
  families(1, 1, 100, 200);
  families(30, 200, 300, 400);
  return text;
}

TEST(LeanFormatter, WritesTheBatchBytesOfChainsLongerThanTheLists) {
  const TempDatabase db(longChains());
  expectSameBytes(db.dir, 430);
}

}  // namespace
}  // namespace merlix
