// The one table of options against the texts that name them: --help is made from it, and the
// manual page and the README must name every option it has, and no option it lacks.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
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

// Every --word of a text; roff writes the dashes as \-.
std::set<std::string> optionsNamedIn(std::string text, const std::string& dash = "--") {
  std::set<std::string> names;
  const std::regex option(dash == "--" ? R"(--[a-z][a-z0-9-]*[a-z0-9])" : R"(\\-\\-[a-z](?:[a-z0-9]|\\-)*[a-z0-9])");
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) {
    std::string name = it->str();
    name = std::regex_replace(name, std::regex(R"(\\-)"), "-");
    names.insert(name);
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
  EXPECT_EQ(optionsNamedIn(headings, "\\-\\-"), tableNames());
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
