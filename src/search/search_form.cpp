/*
 * Runs the search form: draws its labels, then lets the user move from field to field until F1
 * starts the search or F2 is confirmed. Each time an edit ends other than by F2, convertField
 * turns the text into the value the search uses, and the cursor leaves the field only if that
 * succeeds. Texts and values are both kept in the caller's SearchCriteria, so an edit takes effect
 * there at once.
 */
#include "search/search_form.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "database/dates.h"
#include "database/names.h"
#include "platform/ascii_text.h"
#include "screen/field_entry.h"
#include "screen/keys.h"
#include "search/name_patterns.h"

namespace merlix {
namespace {

const std::string kDoubleRule(79, '=');
const std::string kSingleRule(79, '-');

// The label texts must be shorter than the column they are padded to, as resize would cut a longer
// one.
std::string placeRow(std::string_view left, std::string_view right) {
  std::string row(left);
  row.resize(35, ' ');  // the right-hand label starts at column 36
  row += right;
  return row;
}

std::string nameRow(std::string_view first, std::string_view second, std::string_view third) {
  std::string row(first);
  row.resize(27, ' ');  // column 28
  row += second;
  row.resize(53, ' ');  // column 54
  row += third;
  return row;
}

// Takes four rows: date, two rows of places and a rule. The events start at rows 6, 10, 14 and 18,
// so only the last one has its rule on row 21, where the double rule closes the form.
void drawEvent(TextScreen& screen, int row, std::string_view dateLabel) {
  writeAt(screen, row, 1, dateLabel);
  writeAt(screen, row + 1, 1, placeRow("Place1:", "Place2:"));
  writeAt(screen, row + 2, 1, placeRow("Place3:", "Place4:"));
  writeAt(screen, row + 3, 1, row + 3 == 21 ? kDoubleRule : kSingleRule);
}

// Turns the field's text into its value; false when the field has to be edited again.
bool convertField(const Database& database, Console& console, const FormField& form, SearchField& field) {
  switch (form.kind) {
    case FieldKind::Name: {
      if (field.text.empty()) {
        field.number = 0;
        field.numbers.clear();
        return true;
      }
      // The field keeps its previous value until a text is found.
      if (std::optional<std::int32_t> number = findName(database, field.text)) {
        field.number = *number;
        field.numbers.clear();
        return true;
      }
      // Reached only when no entry has exactly this text. A plain text leaves the list empty and
      // so gets the same message as a pattern that matches nothing.
      std::vector<std::int32_t> numbers;
      if (isNamePattern(field.text)) numbers = namesMatching(database, field.text);
      if (numbers.empty()) {
        showNameNotFound(console);
        return false;
      }
      // number and numbers exclude each other: whichever is set, the other is cleared, so that no
      // condition from an earlier text stays behind.
      field.number = 0;
      field.numbers = std::move(numbers);
      return true;
    }
    // An emptied field gives the all-zero date, which stands for no condition.
    case FieldKind::Date: field.date = field.text.empty() ? EventDate{} : encodeDate(field.text); return true;
    case FieldKind::Sex: {
      field.text = upperAscii(field.text);
      bool letter = field.text.size() == 1 && field.text[0] >= 'A' && field.text[0] <= 'Z';
      // A single letter other than M or F sends the user back to the field, with field.sex still
      // as it was. Empty text is accepted and removes the condition.
      if (letter && field.text[0] != 'M' && field.text[0] != 'F') return false;
      field.sex = field.text;
      return true;
    }
  }
  return true;
}

// "Are you sure? (Y/N)" until Y or N; true when the user wants to quit.
bool confirmQuit(Console& console) {
  writeAt(console.screen, 23, 1, "Are you sure? (Y/N)");
  if (waitForLetter(console, "YN") == 'Y') return true;
  writeAt(console.screen, 23, 1, std::string(60, ' '));
  return false;
}

}  // namespace

void showNameNotFound(Console& console) {
  writeAt(console.screen, 23, 1, "Name not found in NAME2.DAT.  Hit <Enter>");
  waitKey(console);
  writeAt(console.screen, 23, 1, std::string(60, ' '));
}

void drawSearchForm(TextScreen& screen) {
  writeAt(screen, 1, 1, std::string(30, ' ') + "Individual Search");
  writeAt(screen, 2, 1, kDoubleRule);
  writeAt(screen, 3, 1, nameRow("Surname:", "Given1:", "Sex:"));
  writeAt(screen, 4, 1, nameRow("Given2:", "Given3:", "Title:"));
  writeAt(screen, 5, 1, kSingleRule);
  drawEvent(screen, 6, "Birth date:");
  drawEvent(screen, 10, "Christening date:");
  drawEvent(screen, 14, "Death date:");
  drawEvent(screen, 18, "Burial date:");
}

// Returns true when F1 ends the form and false when quitting is confirmed. The criteria are
// changed in place in both cases.
bool fillSearchForm(const Database& database, Console& console, ColourPair normal, ColourPair alert,
                    SearchCriteria& criteria) {
  TextScreen& screen = console.screen;
  setColours(screen, normal);
  clearScreen(screen);
  drawSearchForm(screen);
  setColours(screen, alert);
  writeAt(screen, 25, 1, "F1 - Search");
  writeAt(screen, 25, 15, "F2 - Quit");
  setColours(screen, normal);

  int current = search_field::kSurname;
  for (;;) {
    const FormField& form = kFormFields[static_cast<std::size_t>(current)];
    SearchField& field = criteria.fields[static_cast<std::size_t>(current)];
    locate(screen, form.row, form.column);
    int exitCode = editLine(console, field.text, form.length);
    // Tested before the conversion, so a text that cannot be converted does not keep the user from
    // quitting. After an N, editing starts again at the surname.
    if (exitCode == field_exit::kQuit) {
      // The text stays as edited but is not converted: the field keeps its previous value.
      if (confirmQuit(console)) return false;
      current = search_field::kSurname;
      continue;
    }
    // Comes before the exit code is looked at, so F1 also takes in the field being edited, and a
    // rejected text holds the cursor there whichever key was used.
    if (!convertField(database, console, form, field)) continue;
    switch (exitCode) {
      case field_exit::kNext: current = (current + 1) % kSearchFieldCount; break;
      // Adding the field count first keeps the value from going negative: from field 0, (0 + 26 -
      // 1) % 26 = 25, the last field.
      case field_exit::kPrevious: current = (current + kSearchFieldCount - 1) % kSearchFieldCount; break;
      case field_exit::kUp: current = form.up; break;
      case field_exit::kDown: current = form.down; break;
      case field_exit::kSearch: return true;
      default: break;
    }
  }
}

}  // namespace merlix
