#include "shell/command_line.h"

namespace merlix {

CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  line.drives = defaultDriveMap();
  for (int i = 1; i < argc; ++i) {
    if (!line.databaseText.empty()) line.databaseText += ' ';
    line.databaseText += argv[i];
  }
  return line;
}

std::string usageText() { return "usage: merlix [DATABASE]\n"; }

}  // namespace merlix
