/*
 * Lets the user pick one search match from a scrolling full-screen list. The loop in chooseMatch
 * repaints the rows, releases the database reading, waits for a key and turns it into a new
 * highlight, then shifts the visible part just far enough to keep the highlight on screen. Records
 * are read again at each repaint, so only the RINs and the two positions in ListView last from one
 * key to the next.
 */
#include "search/match_list.h"

#include <algorithm>
#include <array>

#include "database/dates.h"
#include "database/names.h"
#include "platform/key_codes.h"
#include "screen/keys.h"

namespace merlix {
namespace {

constexpr ColourPair kHighlightColours{15, 0};  // the menus' highlight
constexpr int kFirstListRow = 2;
constexpr std::size_t kListRows = 23;  // rows 2 to 24
constexpr std::size_t kNameWidth = 36;
constexpr std::size_t kDateWidth = 14;

// Only lengthens: a text already longer than width comes back uncut and pushes what follows it to
// the right.
std::string paddedTo(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// Both are indices into matches, counted from 0. After each move, top <= highlighted < top +
// kListRows holds, so the highlighted match is among the rows drawn.
struct ListView {
  std::size_t top = 0;
  std::size_t highlighted = 0;
};

// Draws all 23 rows each time; those past the last match are filled with blanks, which wipes what
// an earlier position left there. The normal colours are set again at the end.
void showList(const Database& database, TextScreen& screen, ColourPair normal, std::span<const std::int32_t> matches,
              const ListView& view) {
  std::array<std::uint8_t, kIndividualLength> record{};
  for (std::size_t line = 0; line < kListRows; ++line) {
    const std::size_t index = view.top + line;
    std::string text;
    if (index < matches.size()) {
      readIndividualBytes(database, matches[index], record);
      text = matchRowText(database, matches[index], record);
    }
    const int row = kFirstListRow + static_cast<int>(line);
    // A character in the last column of row 24 would scroll the screen.
    text.resize(row == kScrollBottomRow ? kScreenColumns - 1 : kScreenColumns, ' ');
    setColours(screen, index < matches.size() && index == view.highlighted ? kHighlightColours : normal);
    writeAt(screen, row, 1, text);
  }
  setColours(screen, normal);
}

// The highlight after a key, or nothing when the key does not move it.
std::optional<std::size_t> moved(int key, std::size_t highlighted, std::size_t count) {
  // count must be at least 1, since 0 - 1 would wrap to a huge index; chooseMatch skips this call
  // for an empty list.
  const std::size_t last = count - 1;
  switch (key) {
    case key::kUp: return highlighted > 0 ? highlighted - 1 : 0;
    case key::kDown: return std::min(highlighted + 1, last);
    case key::kPageUp: return highlighted > kListRows ? highlighted - kListRows : 0;
    case key::kPageDown: return std::min(highlighted + kListRows, last);
    case key::kHome: return 0;
    case key::kEnd: return last;
    default: return std::nullopt;
  }
}

}  // namespace

std::string matchCountText(std::size_t count) {
  const std::string digits = std::to_string(count);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: for 1473, at i =
    // 1 three remain, giving "1,473". The test i > 0 keeps 473 from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped + (count == 1 ? " match" : " matches");
}

std::string matchRowText(const Database& database, std::int32_t rin,
                         std::span<const std::uint8_t, kIndividualLength> record) {
  const EventEntry birth = decodeEventEntry(record, individual_offset::kBirth);
  // An unknown date is left blank rather than drawn as the worksheet's blanks to fill in.
  const bool noDate = (birth.date[0] | birth.date[1] | birth.date[2] | birth.date[3]) == 0;
  std::string date = noDate ? std::string() : dateText(birth.date);
  // Drops leading blanks. For an empty or all-blank date the search gives npos, which min brings
  // down to the size, so the whole text goes.
  date.erase(0, std::min(date.size(), date.find_first_not_of(' ')));
  auto sex = static_cast<char>(record[individual_offset::kSex]);
  // A control code or zero byte in the sex field becomes a blank, so the row keeps its columns.
  if (static_cast<unsigned char>(sex) < 32) sex = ' ';
  std::string number = std::to_string(rin);
  // The RIN is right-aligned in five columns and the sex stands in column 8. The name starts at
  // column 11, the date at 48 and the place at 63, which leaves the place 18 columns before the
  // cut at 80.
  std::string text = std::string(number.size() < 5 ? 5 - number.size() : 0, ' ') + number + "  " + sex + "  ";
  text += paddedTo(std::string(fullNameText(database, record).view()), kNameWidth) + " ";
  text += paddedTo(date, kDateWidth) + " ";
  text += lookUpName(database, birth.place1);
  if (text.size() > kScreenColumns) text.resize(kScreenColumns);
  return text;
}

std::optional<std::size_t> chooseMatch(const Database& database, Console& console, ColourPair normal,
                                       std::span<const std::int32_t> matches, DatabaseReading& reading) {
  TextScreen& screen = console.screen;
  setColours(screen, normal);
  clearScreen(screen);
  writeAt(screen, 1, 1, matchCountText(matches.size()));
  writeAt(screen, 25, 1, "Up/Down/PgUp/PgDn/Home/End: move   Enter: choose   Esc: back to the question");
  ListView view;
  for (;;) {
    showList(database, screen, normal, matches, view);
    locate(screen, 1, 1);
    reading.release();
    const int key = waitKey(console);
    if (key == key::kEscape) return std::nullopt;
    // With no matches, Escape is the only way out; Enter must not return an index that does not
    // exist.
    if (matches.size() == 0) continue;
    if (key == key::kEnter) return view.highlighted;
    const std::optional<std::size_t> next = moved(key, view.highlighted, matches.size());
    if (!next) continue;
    view.highlighted = *next;
    // Scrolls by the least that shows the highlight. With top 0, moving from index 22 to 23 makes
    // top 23 + 1 - 23 = 1, so the highlight is on the last list row.
    if (view.highlighted < view.top) view.top = view.highlighted;
    if (view.highlighted >= view.top + kListRows) view.top = view.highlighted + 1 - kListRows;
  }
}

}  // namespace merlix
