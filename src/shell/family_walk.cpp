#include "shell/family_walk.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/key_codes.h"
#include "screen/field_entry.h"
#include "screen/keys.h"
#include "shell/kept_rows.h"
#include "shell/worksheet_scroll.h"

namespace merlix {
namespace {

constexpr ColourPair kHighlightColours{15, 0};  // the menus' highlight
constexpr int kStatusRow = 25;
constexpr int kFindLength = 40;

// The text the user finds, and the row it was found on last.
struct Finding {
  std::string text;
  std::optional<std::size_t> last;
};

struct Pause {
  Console& console;
  const ScreenLines& lines;
  KeptRows statusRow;  // row 25 as the worksheets left it
  bool canGoBack = false;
  std::size_t top = 0;
  std::optional<std::size_t> highlighted{};
  Finding finding{};
};

enum class EndKind { Left, Open, Back };

struct PauseEnd {
  EndKind kind = EndKind::Left;
  std::int32_t rin = 0;
};

bool namesPerson(const ScreenRow& row) { return row.person.rin != 0; }

bool scrolls(const ScreenLines& lines) { return lines.rows.size() > kScrollRows; }

}  // namespace

void writeStatusRow(TextScreen& screen, std::string_view text, ColourPair colours) {
  const int row = screen.row;
  const int column = screen.column;
  const ColourPair before{screen.fg, screen.bg};
  std::string shown(text.substr(0, kScreenColumns));
  shown.resize(kScreenColumns, ' ');
  setColours(screen, colours);
  writeAt(screen, kStatusRow, 1, shown);
  locate(screen, row, column);
  setColours(screen, before);
}

namespace {

// "RIN 10: Josiah Abel THORNBURY" and the keys, the keys shortened when the whole is too long.
std::string personStatus(const NamedPerson& person, bool canGoBack) {
  std::string who = "RIN " + std::to_string(person.rin) + ": ";
  who += person.name;
  const std::string_view keys =
      canGoBack ? "Enter: open  Backspace: back  Esc: no choice" : "Enter: open  Esc: no choice";
  const std::string_view brief = canGoBack ? "Enter Bksp Esc" : "Enter Esc";
  for (const std::string_view tail : {keys, brief}) {
    if (who.size() + 3 + tail.size() <= kScreenColumns) return who.append("   ").append(tail);
  }
  return who;
}

void showStatus(Pause& pause) {
  TextScreen& screen = pause.console.screen;
  if (pause.highlighted) {
    writeStatusRow(screen, personStatus(pause.lines.rows[*pause.highlighted].person, pause.canGoBack), kNormalColours);
  } else {
    restoreRows(screen, pause.statusRow);
  }
}

// The name on the highlighted row, in the highlight colours, when the row is in view.
void showHighlight(const Pause& pause) {
  if (!pause.highlighted || *pause.highlighted < pause.top || *pause.highlighted >= pause.top + kScrollRows) return;
  const ScreenRow& row = pause.lines.rows[*pause.highlighted];
  const std::size_t column = row.person.nameColumn;
  if (column >= kScreenColumns) return;
  // An empty name still shows where it stands.
  const std::size_t length = std::clamp<std::size_t>(row.person.name.size(), 1, kScreenColumns - column);
  std::string text = row.text;
  text.resize(kScreenColumns, ' ');
  TextScreen& screen = pause.console.screen;
  const int cursorRow = screen.row;
  const int cursorColumn = screen.column;
  const ColourPair before{screen.fg, screen.bg};
  setColours(screen, kHighlightColours);
  writeAt(screen, static_cast<int>(*pause.highlighted - pause.top) + 1, static_cast<int>(column) + 1,
          std::string_view(text).substr(column, length));
  locate(screen, cursorRow, cursorColumn);
  setColours(screen, before);
}

void showView(const Pause& pause) {
  showRowsFrom(pause.console.screen, pause.lines, pause.top);
  showHighlight(pause);
}

// Moves the view the least that shows row index.
void reveal(Pause& pause, std::size_t index) {
  if (index < pause.top) pause.top = index;
  if (index >= pause.top + kScrollRows) pause.top = index + 1 - kScrollRows;
  pause.top = std::min(pause.top, lastTopRow(pause.lines));
}

// The next row that names a person, going round past the end: after the highlighted row, or
// from the top row shown when none is; backwards from the row before it, or from the bottom
// row shown.
std::optional<std::size_t> nextNamed(const Pause& pause, bool forward) {
  const std::size_t count = pause.lines.rows.size();
  if (count == 0) return std::nullopt;
  std::size_t at = 0;
  if (pause.highlighted) {
    at = forward ? *pause.highlighted + 1 : *pause.highlighted + count - 1;
  } else {
    at = forward ? pause.top : std::min(pause.top + kScrollRows - 1, count - 1);
  }
  at %= count;
  for (std::size_t tried = 0; tried < count; ++tried) {
    if (namesPerson(pause.lines.rows[at])) return at;
    at = forward ? (at + 1) % count : (at + count - 1) % count;
  }
  return std::nullopt;
}

// The first row from index from on, going round past the end, that holds text (the letters
// compared without regard to case).
std::optional<std::size_t> rowHolding(const ScreenLines& lines, std::string_view text, std::size_t from) {
  const std::size_t count = lines.rows.size();
  const std::string wanted = upperAscii(text);
  for (std::size_t tried = 0; tried < count; ++tried) {
    const std::size_t at = (from + tried) % count;
    if (upperAscii(lines.rows[at].text).find(wanted) != std::string::npos) return at;
  }
  return std::nullopt;
}

void findNext(Pause& pause, std::size_t from) {
  const std::optional<std::size_t> found = rowHolding(pause.lines, pause.finding.text, from);
  if (!found) {
    showStatus(pause);
    writeStatusRow(pause.console.screen, "Not found: " + pause.finding.text, kNormalColours);
    return;
  }
  pause.finding.last = *found;
  pause.top = std::min(*found, lastTopRow(pause.lines));
  showView(pause);
  showStatus(pause);
}

// "Find: " on row 25 and the text typed after it; Escape closes the prompt.
void askToFind(Pause& pause) {
  TextScreen& screen = pause.console.screen;
  const int cursorRow = screen.row;
  const int cursorColumn = screen.column;
  const bool cursorShown = screen.cursorVisible;
  const CursorShape cursorShape = screen.cursorShape;
  const ColourPair before{screen.fg, screen.bg};
  writeStatusRow(screen, "Find: ", kNormalColours);
  setColours(screen, kNormalColours);
  locate(screen, kStatusRow, 7);
  std::string text;
  const int exit = editLine(pause.console, text, kFindLength, EscapeKey::LeavesEdit);
  showCursor(screen, cursorShown);
  setCursorShape(screen, cursorShape);
  locate(screen, cursorRow, cursorColumn);
  setColours(screen, before);
  if (exit != field_exit::kNext || text.empty()) {
    showStatus(pause);
    return;
  }
  pause.finding.text = text;
  findNext(pause, pause.top + 1);
}

void highlight(Pause& pause, std::size_t index) {
  pause.highlighted = index;
  reveal(pause, index);
  showView(pause);
  showStatus(pause);
}

// Acts on a key of the walk; false when the key ends the pause (end says how).
bool actOnKey(Pause& pause, int key, PauseEnd& end) {
  if (scrolls(pause.lines)) {
    if (const std::optional<std::size_t> next = scrolledTop(key, pause.top, lastTopRow(pause.lines))) {
      if (*next != pause.top) {
        pause.top = *next;
        showView(pause);
      }
      return true;
    }
  }
  switch (key) {
    case key::kTab:
    case key::kShiftTab: {
      const std::optional<std::size_t> next = nextNamed(pause, key == key::kTab);
      if (!next) return false;
      highlight(pause, *next);
      return true;
    }
    case key::kEnter:
      if (!pause.highlighted) return false;
      end = {EndKind::Open, pause.lines.rows[*pause.highlighted].person.rin};
      return false;
    case key::kEscape:
      if (!pause.highlighted) return false;
      pause.highlighted.reset();
      showView(pause);
      showStatus(pause);
      return true;
    case key::kBackspace:
      if (!pause.canGoBack) return false;
      end.kind = EndKind::Back;
      return false;
    case '/':
      // Nothing on the screen to find in (a worksheet printed, say): a key like any other.
      if (pause.lines.rows.empty()) return false;
      askToFind(pause);
      return true;
    case 'n':
      if (pause.finding.text.empty() || pause.lines.rows.empty()) return false;
      findNext(pause, pause.finding.last ? *pause.finding.last + 1 : pause.top + 1);
      return true;
    default: return false;
  }
}

PauseEnd waitInPause(Pause& pause) {
  for (;;) {
    PauseEnd end;
    if (!actOnKey(pause, waitKey(pause.console), end)) return end;
  }
}

// The pause of a worksheet just written: the screen stands as the worksheet left it.
void startPause(Pause& pause, std::size_t top) {
  pause.top = top;
  pause.highlighted.reset();
  pause.finding.last.reset();
}

// The pause of a worksheet come back to: its view from its top row, nothing highlighted, its
// row 24.
void resumePause(Pause& pause, int skipped) {
  startPause(pause, 0);
  TextScreen& screen = pause.console.screen;
  const ColourPair before{screen.fg, screen.bg};
  setColours(screen, kNormalColours);
  writeAt(screen, kScrollBottomRow, 1, std::string(kScreenColumns - 1, ' '));
  showPauseRow(screen, skipped, pause.lines);
  setColours(screen, before);
  showView(pause);
  restoreRows(screen, pause.statusRow);
}

struct Walked {
  ScreenLines lines;
  int skipped = 0;
};

}  // namespace

void showPauseRow(TextScreen& screen, int skipped, const ScreenLines& shown) {
  std::string prefix;
  if (skipped == 1) prefix = "1 RIN skipped.  ";
  if (skipped > 1) prefix = std::to_string(skipped) + " RINs skipped.  ";
  setColours(screen, kAlertColours);
  writeAt(screen, kScrollBottomRow, 35 - static_cast<int>(prefix.size()),
          prefix + "Hit <Enter>" + std::string(scrollHint(shown)));
}

void walkFamily(Console& console, int skipped, ScreenLines& shown, const OpenWorksheet& open) {
  TextScreen& screen = console.screen;
  showPauseRow(screen, skipped, shown);
  Pause pause{console, shown, keepRows(screen, kStatusRow, kStatusRow)};
  pause.top = lastTopRow(shown);
  std::vector<Walked> walked;  // the worksheets before this one, the first first
  for (;;) {
    pause.canGoBack = !walked.empty();
    const PauseEnd end = waitInPause(pause);
    if (end.kind == EndKind::Left) return;
    if (end.kind == EndKind::Back) {
      shown = std::move(walked.back().lines);
      skipped = walked.back().skipped;
      walked.pop_back();
      resumePause(pause, skipped);
      continue;
    }
    walked.push_back({std::move(shown), skipped});
    shown = ScreenLines{};
    if (!open(end.rin)) {
      shown = std::move(walked.back().lines);
      walked.pop_back();
      showView(pause);
      showStatus(pause);
      continue;
    }
    skipped = 0;
    pause.statusRow = keepRows(screen, kStatusRow, kStatusRow);
    startPause(pause, lastTopRow(shown));
    showPauseRow(screen, skipped, shown);
  }
}

}  // namespace merlix
