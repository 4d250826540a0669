#pragma once
// The printer settings screen: the twelve items with the present values beside them.
#include <array>
#include <string>

#include "shell/shell_state.h"

namespace merlix {

// The twelve item lines, 33 characters each.
std::array<std::string, 12> printerItems();
// Writes the "Present values:" column from column valueColumn.
void drawPresentValues(TextScreen& screen, const PrinterSettings& printer, int valueColumn);
// Runs the screen until "0.  Proceed to print"; gives Starting. Sets the target Printer.
Step runPrinterSettings(ShellState& state);

}  // namespace merlix
