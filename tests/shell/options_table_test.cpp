// The one table of options against the texts that name them: --help is made from it, and the
// manual page and the README must name every option it has, and no option it lacks.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "shell/command_line.h"

namespace merlix {
namespace {

std::string sourceFile(const std::string& name) {
  std::ifstream in(std::string(MERLIX_SOURCE_DIR) + "/" + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> tableNames() {
  std::set<std::string> names;
  for (const CommandOption& option : commandOptions()) names.emplace(option.name);
  return names;
}

bool optionCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

// Every --word of a text; roff writes the dashes as \-, so they are read as plain dashes first.
std::set<std::string> optionsNamedIn(std::string text, bool roff = false) {
  if (roff) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '-') ++i;
      plain += text[i];
    }
    text = plain;
  }
  std::set<std::string> names;
  for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
    if (at + 2 >= text.size() || text[at + 2] < 'a' || text[at + 2] > 'z') continue;
    std::size_t end = at + 2;
    while (end < text.size() && optionCharacter(text[end])) ++end;
    while (text[end - 1] == '-') --end;
    names.insert(text.substr(at, end - at));
    at = end - 2;
  }
  return names;
}

TEST(OptionsTable, EveryOptionOfTheHelpIsInTheTableAndBack) {
  std::set<std::string> inHelp = optionsNamedIn(usageText());
  inHelp.erase("--option");  // "--option=value", the form every option may take
  EXPECT_EQ(inHelp, tableNames());
}

TEST(OptionsTable, TheManualPageHasEveryOptionInAHeadingAndNoOther) {
  // The line after each .TP is a heading; the options section gives each option one (two that
  // belong together may share it: --notes, --no-notes).
  std::istringstream page(sourceFile("doc/merlix.1"));
  std::string headings;
  for (std::string line, previous; std::getline(page, line); previous = line)
    if (previous == ".TP") headings += line + "\n";
  EXPECT_EQ(optionsNamedIn(headings, true), tableNames());
}

TEST(OptionsTable, TheReadmeNamesEveryOptionOfTheHelp) {
  const std::set<std::string> inReadme = optionsNamedIn(sourceFile("README.md"));
  for (const std::string& name : tableNames()) EXPECT_TRUE(inReadme.count(name)) << name << " is not in README.md";
}

TEST(OptionsTable, NamesAreUniqueAndEachHasItsHelp) {
  std::set<std::string> seen;
  for (const CommandOption& option : commandOptions()) {
    EXPECT_TRUE(seen.insert(std::string(option.name)).second) << option.name;
    EXPECT_TRUE(option.help.head.starts_with(option.name)) << option.name;
    EXPECT_FALSE(option.help.text.empty()) << option.name;
    EXPECT_NE(option.take, nullptr) << option.name;
  }
}

}  // namespace
}  // namespace merlix
