/*
 * Shows the printer menu beside its present values and carries out one choice after another until
 * item 0 is taken. runPrinterSettings redraws the values, runs the menu window, reads the choice
 * from state.window.selection and hands the matching field by reference to an entry helper, which
 * changes it in place. The edits therefore live in state.settings.printer as soon as they are
 * typed, and saving only copies them to the configuration. A save that fails files them in
 * state.unsavedPrinterSettings under the directory's key instead.
 */
#include "shell/printer_settings.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "screen/field_entry.h"
#include "screen/keys.h"
#include "screen/wrapped_text.h"
#include "shell/configuration.h"
#include "shell/directory_key.h"
#include "shell/file_queries.h"
#include "shell/shell_menu.h"

namespace merlix {
namespace {

constexpr int kTop = 3;
constexpr int kLeft = 3;
constexpr int kValueOffset = 40;
// Row 3 + 15 = 18, the first of the rows 18 to 22 that the prompts and the save message share;
// whoever writes there blanks it again.
constexpr int kPromptRow = kTop + 15;
constexpr int kPromptColumn = kLeft + 20;

std::string threeDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d", value);
  return text;
}

// Each code is a backslash and three decimal (not octal) digits, so the codes 27 and 15 with a
// count of 2 give "\027\015". Five codes take 20 characters, the same as the padded text for none.
std::string codesText(const std::array<std::uint8_t, 5>& codes, int count) {
  if (count <= 0) return "No printer codes    ";
  std::string text;
  for (int k = 0; k < count && k < 5; ++k) text.append("\\").append(threeDigits(codes[static_cast<std::size_t>(k)]));
  return text;
}

// The number is right-aligned in three places, so 5 and 66 put the unit in the same column and a
// redraw covers the old text.
std::string amountText(int value, std::string_view unit) {
  char text[32];
  std::snprintf(text, sizeof text, "%3d ", value);
  return text + std::string(unit);
}

// Reads up to five byte codes, one prompt a row, until an empty answer. The count is cleared
// first, so an empty first answer removes all the codes. Typing 27, 15 and then nothing leaves a
// count of 2; the bytes past the count keep their old values and mean nothing.
void codeEntry(Console& console, std::array<std::uint8_t, 5>& codes, std::int16_t& count) {
  static constexpr std::array<std::string_view, 5> kPrompts{
      "First printer code: ", "Second printer code: ", "Third printer code: ", "Fourth printer code: ",
      "Fifth printer code: "};
  TextScreen& screen = console.screen;
  count = 0;
  showCursor(screen, true);
  for (int k = 1; k <= 5; ++k) {
    const int row = 17 + k;
    const std::string_view prompt = kPrompts[static_cast<std::size_t>(k - 1)];
    std::string digits;
    for (;;) {
      writeAt(screen, row, kPromptColumn, prompt);
      digits = enterDigits(console);
      if (digits.empty() || std::stoi(digits) <= 255) break;
      // A code must fit in one byte, so 300 is wiped from the screen and the same prompt is asked
      // again.
      writeAt(screen, row, kPromptColumn + static_cast<int>(prompt.size()), "    ");
      console.terminal.bell();
    }
    if (digits.empty()) break;
    codes[static_cast<std::size_t>(k - 1)] = static_cast<std::uint8_t>(std::stoi(digits));
    // Kept up to date after each code, so that leaving the loop early still counts those already
    // typed.
    count = static_cast<std::int16_t>(k);
  }
  showCursor(screen, false);
  // The prompts stood on rows 17 + k, that is 18 to 22, and the whole block is cleared however
  // many were used.
  for (int row = 18; row <= 22; ++row) writeAt(screen, row, 1, std::string(79, ' '));
}

// An empty answer leaves the field as it was, unlike codeEntry, where it ends the list and can
// empty it.
void numberEntry(Console& console, std::string_view prompt, std::int16_t& field) {
  TextScreen& screen = console.screen;
  writeAt(screen, kPromptRow, kPromptColumn, prompt);
  std::string digits = enterDigits(console);
  if (!digits.empty()) field = static_cast<std::int16_t>(std::stoi(digits));
  writeAt(screen, kPromptRow, kPromptColumn, std::string(prompt.size() + 3, ' '));
}

// Rows 18 to 22, under the menu, hold the message; they are blank again after it.
void showSaveFailure(Console& console, const std::string& directory, const std::string& reason) {
  constexpr int kFirstRow = 18;
  constexpr int kLastRow = 22;
  TextScreen& screen = console.screen;
  const std::string first = "The printer settings could not be saved in " + directory + ": " + reason + ".";
  setColours(screen, kAlertColours);
  // The wrapped text may take four rows at most, which leaves one of the five for the line that
  // asks for a key.
  const int second = kFirstRow + writeWrapped(screen, kFirstRow, 1, first, kLastRow - kFirstRow);
  writeAt(screen, second, 1, "They are kept until you leave.  Hit any key to continue.");
  // Back to normal before the rows are blanked, or the blanks would be painted in the alert
  // colours.
  setColours(screen, kNormalColours);
  waitKey(console);
  for (int row = kFirstRow; row <= kLastRow; ++row) writeAt(screen, row, 1, std::string(kScreenColumns, ' '));
}

// A save that fails (read-only media, a read-only MERLIX.CFG) keeps the settings for the run.
void saveSettings(ShellState& state) {
  const std::string& directory = state.settings.databaseDirectory;
  const PrinterSettings& printer = state.settings.printer;
  try {
    saveConfiguration(state.files, directory, printer);
    // The file now holds these values, so a copy left by an earlier failure for the same directory
    // must go.
    state.unsavedPrinterSettings.erase(directoryKey(state.files, directory));
  } catch (const MerlixError& error) {  // every reason alike: the message names it, the run goes on
    state.unsavedPrinterSettings[directoryKey(state.files, directory)] = printer;
    showSaveFailure(state.console, directory, failureReason(error));
  }
}

}  // namespace

// The order is tied to the switch in runPrinterSettings: the item at index i comes back as
// selection i + 1, so "4.  Top margin" is case 5. An item added or moved here needs its case
// changed too.
std::array<std::string, 12> printerItems() {
  return {widenedTo("0.  Proceed to print", 33),
          widenedTo("1.  Compressed (toggle)", 33),
          widenedTo("2.  Compressed ON printer code", 33),
          widenedTo("3.  Compressed OFF printer code", 33),
          widenedTo("4.  Top margin", 33),
          widenedTo("5.  Bottom margin", 33),
          widenedTo("6.  Left margin", 33),
          widenedTo("7.  Right margin", 33),
          widenedTo("8.  Paper height", 33),
          widenedTo("9.  Paper width", 33),
          widenedTo("P.  Print notes (toggle)", 33),
          widenedTo("S.  Save configuration", 33)};
}

// Rows 5 to 14 follow the items 1 to 9 and P in order. Texts that alternate are padded to equal
// length, so that the shorter one wipes the longer.
void drawPresentValues(TextScreen& screen, const PrinterSettings& printer, int valueColumn) {
  writeAt(screen, 3, valueColumn, "Present values:");
  writeAt(screen, 5, valueColumn, printer.compressed ? "Compressed    " : "Not compressed");
  // The code text varies in length, from 4 to 20 characters, so the old one is blanked first; two
  // codes would otherwise leave the tail of five on show.
  writeAt(screen, 6, valueColumn, std::string(22, ' '));
  writeAt(screen, 6, valueColumn, codesText(printer.compressedOnCodes, printer.compressedOnCount));
  writeAt(screen, 7, valueColumn, std::string(22, ' '));
  writeAt(screen, 7, valueColumn, codesText(printer.compressedOffCodes, printer.compressedOffCount));
  writeAt(screen, 8, valueColumn, amountText(printer.topMargin, "lines"));
  writeAt(screen, 9, valueColumn, amountText(printer.bottomMargin, "lines"));
  writeAt(screen, 10, valueColumn, amountText(printer.leftMargin, "spaces"));
  writeAt(screen, 11, valueColumn, amountText(printer.rightMargin, "spaces"));
  writeAt(screen, 12, valueColumn, amountText(printer.paperHeight, "lines"));
  writeAt(screen, 13, valueColumn, amountText(printer.paperWidth, "spaces"));
  writeAt(screen, 14, valueColumn, printer.printNotes ? "Print Notes      " : "Notes not printed");
}

Step runPrinterSettings(ShellState& state) {
  static const std::string kTitle = " Output to the printer will be: ";
  static const std::array<std::string, 12> kItems = printerItems();
  TextScreen& screen = state.console.screen;
  // A reference, not a copy: each edit below changes the settings of the run at once, saved or
  // not.
  PrinterSettings& printer = state.settings.printer;
  setColours(screen, kNormalColours);
  clearScreen(screen);
  state.settings.outputTarget = OutputTarget::Printer;
  for (;;) {
    setColours(screen, kNormalColours);
    // Set anew on each turn, since the window hands its choice back in this same field.
    state.window.selection = 1;
    state.window.top = kTop;
    state.window.left = kLeft;
    drawPresentValues(screen, printer, kLeft + kValueOffset);
    runMenuWindow(state.console, state.window, kItems, kTitle, state.footer);
    setColours(screen, kNormalColours);
    switch (state.window.selection) {
      case 1: return Step::Starting;
      case 2: printer.compressed = !printer.compressed; break;
      case 3: codeEntry(state.console, printer.compressedOnCodes, printer.compressedOnCount); break;
      case 4: codeEntry(state.console, printer.compressedOffCodes, printer.compressedOffCount); break;
      case 5: numberEntry(state.console, "Number of lines for top margin: ", printer.topMargin); break;
      case 6: numberEntry(state.console, "Number of lines for bottom margin: ", printer.bottomMargin); break;
      case 7: numberEntry(state.console, "Number of spaces for left margin: ", printer.leftMargin); break;
      case 8: numberEntry(state.console, "Number of spaces for right margin: ", printer.rightMargin); break;
      case 9: numberEntry(state.console, "Number of lines for paper height: ", printer.paperHeight); break;
      case 10: numberEntry(state.console, "Number of spaces for paper width: ", printer.paperWidth); break;
      case 11: printer.printNotes = !printer.printNotes; break;
      case kMenuEscaped:  // as S: the settings are saved and the menu stays
      default: saveSettings(state); break;
    }
  }
}

}  // namespace merlix
