#pragma once
// A search run on the in-memory screen: a script of keys, and every distinct row 23 the
// terminal was asked to show, so a test can follow the questions and messages of a whole run.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "search/search.h"
#include "support/host_files.h"
#include "support/memory_terminal.h"
#include "support/screen_rows.h"

namespace merlix::testing_search {

struct RecordingTerminal : MemoryTerminal {
  std::vector<std::string> row23;
  void present(const TextScreen& screen) override {
    MemoryTerminal::present(screen);
    std::string row = rowText(screen, 23);
    row.erase(row.find_last_not_of(' ') + 1);
    if (row23.empty() || row23.back() != row) row23.push_back(row);
  }
};

struct Session {
  RecordingTerminal terminal;
  Console console{TextScreen{}, terminal};
  IndividualRecord record;

  void keys(std::initializer_list<int> codes) {
    for (int code : codes) terminal.press(code);
  }
  void type(std::string_view text) { terminal.type(text); }
  // Runs a search; when the script runs out while a key is awaited there is no result.
  std::optional<std::int32_t> search(const std::string& directory) {
    try {
      return searchIndividual(merlix::testing::hostDatabase(directory), console, kNormalColours, kAlertColours, record);
    } catch (const KeyScriptEnded&) {
      return std::nullopt;
    }
  }
  std::pair<int, int> cursor() const { return {console.screen.row, console.screen.column}; }
  bool showed(const std::string& text) const {
    return std::find(terminal.row23.begin(), terminal.row23.end(), text) != terminal.row23.end();
  }
  // The RINs offered, in order, read from the questions the user saw.
  std::vector<int> offered() const {
    std::vector<int> rins;
    for (const std::string& row : terminal.row23)
      if (row.rfind("RIN = ", 0) == 0) rins.push_back(std::stoi(row.substr(6)));
    return rins;
  }
};

// An 80-column row with each text placed at its column.
inline std::string screenRow(const std::vector<std::pair<int, std::string>>& parts) {
  std::string row(80, ' ');
  for (const auto& [column, text] : parts) row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return row;
}

}  // namespace merlix::testing_search
