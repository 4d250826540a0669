#include "database/soundex.h"

#include <gtest/gtest.h>

#include <string>

namespace merlix {
namespace {

struct SoundexCase {
  const char* surname;
  const char* code;
};

void PrintTo(const SoundexCase& c, std::ostream* out) { *out << '"' << c.surname << "\" gives " << c.code; }

// The surname's letters and digits, each other run of bytes one underscore.
std::string caseName(const ::testing::TestParamInfo<SoundexCase>& info) {
  std::string name;
  for (const char* p = info.param.surname; *p; ++p) {
    const char ch = *p;
    const bool alnum = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
    if (alnum) {
      name += ch;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "Empty" : name;
}

class SoundexTest : public ::testing::TestWithParam<SoundexCase> {};

TEST_P(SoundexTest, GivesTheCode) { EXPECT_EQ(soundexCode(GetParam().surname), GetParam().code); }

INSTANTIATE_TEST_SUITE_P(WorkedExamples, SoundexTest,
                         ::testing::Values(SoundexCase{"Robert", "R163"}, SoundexCase{"Rupert", "R163"},
                                           SoundexCase{"Tymczak", "T522"}, SoundexCase{"Pfister", "P236"},
                                           SoundexCase{"Lloyd", "L300"}, SoundexCase{"Schwartz", "S632"},
                                           SoundexCase{"O'Brien", "O165"}, SoundexCase{"van Dyke", "V532"},
                                           SoundexCase{"Ashcraft", "A226"}, SoundexCase{"Burroughs", "B622"},
                                           SoundexCase{"Lee", "L000"}, SoundexCase{"A", "A000"},
                                           SoundexCase{"", "000"}),
                         caseName);

INSTANTIATE_TEST_SUITE_P(EdgeCases, SoundexTest,
                         ::testing::Values(SoundexCase{"smith", "S530"}, SoundexCase{"SMITH", "S530"},
                                           SoundexCase{"z", "Z000"}, SoundexCase{"  -'123", "000"},  // no letter at all
                                           SoundexCase{"M\xfcller", "M460"},   // letters outside A-Z are dropped
                                           SoundexCase{"Bohb", "B100"},        // H separates: the second B is coded
                                           SoundexCase{"Tscz", "T200"},        // SCZ: a run of three keeps one 2
                                           SoundexCase{"Sscz", "S000"},        // the run follows an S: no digit
                                           SoundexCase{"Ab-b", "A100"},        // a hyphen does not separate
                                           SoundexCase{"Washington", "W252"},  // later letters change nothing
                                           SoundexCase{"Washingtonsky", "W252"}),
                         caseName);

}  // namespace
}  // namespace merlix
