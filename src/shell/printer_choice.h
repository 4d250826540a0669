#pragma once
// How the menus reach a printer other than the one the run started with, chosen on the
// printer settings screen: the program puts it together from the machine's printers; a test
// gives its own. An empty member is a service the run does without (nothing listed, no
// default found, no other destination opened).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/paper_size.h"
#include "platform/printer.h"

namespace merlix {

struct PrinterChoice {
  // Opens a destination as --printer names it (a PDF file is the menus' own: not through here).
  std::function<std::unique_ptr<Printer>(const std::string& destination)> open;
  // The CUPS queues there are, as --printer names them, for the list beside the question.
  std::function<std::vector<std::string>()> queues;
  // Where the system's default printer is today; empty when none is found.
  std::function<std::string()> defaultDestination;
  // The paper of a PDF file chosen in the menus: the one asked for, else the system's.
  std::function<PaperSize()> paper;
};

}  // namespace merlix
