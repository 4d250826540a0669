#include "shell/printer_settings.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ascii_text.h"
#include "platform/line_input.h"
#include "screen/field_entry.h"
#include "screen/keys.h"
#include "screen/wrapped_text.h"
#include "shell/configuration.h"
#include "shell/directory_key.h"
#include "shell/file_queries.h"
#include "shell/shell_menu.h"
#include "shell/where_you_are.h"

namespace merlix {
namespace {

constexpr int kTop = 3;
constexpr int kLeft = 3;
constexpr int kValueOffset = 40;
constexpr int kPromptRow = kTop + 15;
constexpr int kPromptColumn = kLeft + 20;
// Rows the screen leaves empty: under the box (which ends on row 16), and under the prompts.
constexpr int kDestinationRow = kTop + 14;
constexpr int kNoticeRow = kPromptRow;  // a message is gone at the next entry
constexpr int kItemColumn = kLeft + 2;  // where the items' text begins inside the box
constexpr char kDestinationKey = 'D';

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
// Gives the line that says where they were saved, or nothing when they were not.
std::string saveSettings(ShellState& state) {
  const std::string directory = databaseDirectory(state);
  const PrinterSettings& printer = state.settings.printer;
  try {
    const std::string path = saveConfiguration(state.files, directory, printer);
    state.unsavedPrinterSettings.erase(directoryKey(state.files, directory));
    return "Saved in " + visibleText(absolutePath(state.files, path)) + ".";
  } catch (const MerlixError& error) {  // every reason alike: the message names it, the run goes on
    state.unsavedPrinterSettings[directoryKey(state.files, directory)] = printer;
    showSaveFailure(state.console, directory, failureReason(error));
  }
  return {};
}

// A row that nothing else uses: the text, shortened in the middle to fit, then blanks.
void writeSpareRow(TextScreen& screen, int row, int column, std::string_view text) {
  const auto width = static_cast<std::size_t>(kScreenColumns - column);  // short of the last column
  const std::string shown = shortenedInTheMiddle(text, width);
  writeAt(screen, row, column, shown + std::string(width - shown.size(), ' '));
}

// Where the worksheets go when nothing was chosen: the default printer as it is found today.
std::string defaultDestinationText(ShellState& state) {
  if (!state.printerChoice.defaultDestination) {
    const std::string name = currentPrinter(state).destinationName();
    return name.empty() ? "the system's default printer" : name;
  }
  const std::string found = state.printerChoice.defaultDestination();
  return found.empty() ? "none found" : found;
}

// Asks for a destination as --printer takes it, beside the CUPS queues there are. A PDF file
// is the menus' own run; anything else is opened as --printer opens it. Enter alone, or a
// destination that cannot be opened here, keeps the one there is.
void chooseDestination(ShellState& state) {
  Console& console = state.console;
  TextScreen& screen = console.screen;
  const std::vector<std::string> queues =
      state.printerChoice.queues ? state.printerChoice.queues() : std::vector<std::string>{};
  std::string listed;
  for (const std::string& queue : queues) listed += (listed.empty() ? "" : ", ") + visibleText(queue);
  const std::string help = (queues.empty() ? std::string("No CUPS queue found.") : "CUPS queues: " + listed + ".") +
                           "  Or cups, a device or file path, or pdf:FILE for a PDF file; Enter keeps it.";
  // The answer has a row of its own, for a long path; the help goes under it.
  writeWrapped(screen, kPromptRow + 2, 1, help, 3);
  writeAt(screen, kPromptRow, kPromptColumn, "New destination:");
  locate(screen, kPromptRow + 1, 1);
  showCursor(screen, true);
  std::string typed = readLine(console, kScreenColumns - 2);
  showCursor(screen, false);
  // A queue of the list typed without its "cups:" is that queue, not a file of the same name.
  if (std::find(queues.begin(), queues.end(), "cups:" + typed) != queues.end()) typed = "cups:" + typed;
  for (int row = kPromptRow; row <= kPromptRow + 4; ++row) writeAt(screen, row, 1, std::string(79, ' '));
  if (typed.empty() || typed == "pdf:") return;
  if (typed.starts_with("pdf:")) {
    const std::string file = typed.substr(4);
    const PaperSize paper = state.printerChoice.paper ? state.printerChoice.paper() : kLetterPaper;
    state.pdfRun.emplace(PdfRun{.path = file, .paper = paper});
    state.chosenPrinter = std::make_unique<PdfOnlyPrinter>(file);
    state.printerDestination.clear();
  } else {
    if (!state.printerChoice.open) return;
    state.chosenPrinter = state.printerChoice.open(typed);
    state.pdfRun.reset();
    state.printerDestination = typed;
  }
  state.destinationText = typed;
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
  PrinterSettings& printer = state.settings.printer;
  setColours(screen, kNormalColours);
  clearScreen(screen);
  state.settings.outputTarget = OutputTarget::Printer;
  // Looked for once on entry: the default printer may take CUPS a moment to name.
  const std::string defaultText = state.destinationText.empty() ? defaultDestinationText(state) : std::string();
  std::string notice;
  bool noticeShown = false;
  for (;;) {
    setColours(screen, kNormalColours);
    state.window.selection = 1;
    state.window.top = kTop;
    state.window.left = kLeft;
    drawPresentValues(screen, printer, kLeft + kValueOffset);
    writeSpareRow(screen, kDestinationRow, kItemColumn,
                  std::string(1, kDestinationKey) + ".  Destination: " +
                      (state.destinationText.empty() ? defaultText : visibleText(state.destinationText)));
    if (!notice.empty() || noticeShown) writeSpareRow(screen, kNoticeRow, 1, notice);
    noticeShown = !notice.empty();
    notice.clear();
    state.window.extraKey = kDestinationKey;
    runMenuWindow(state.console, state.window, kItems, kTitle, state.footer);
    state.window.extraKey = 0;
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
      case kMenuExtraKey: chooseDestination(state); break;
      case kMenuEscaped:  // as S: the settings are saved and the menu stays
      default: notice = saveSettings(state); break;
    }
  }
}

}  // namespace merlix
