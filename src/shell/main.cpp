// Entry point: the command line decides between the menus and the batch mode.
#include <iostream>

#include "platform/linux/linux_file_system.h"
#include "shell/batch.h"
#include "shell/command_line.h"
#include "shell/interactive.h"

int main(int argc, char** argv) {
  using namespace merlix;
  CommandLine commandLine;
  try {
    commandLine = parseCommandLine(argc, argv);
  } catch (const UsageError& error) {
    std::cerr << "merlix: " << error.message << "\n\n" << usageText();
    return 2;
  }
  if (commandLine.help) {
    std::cout << usageText();
    return 0;
  }
  if (commandLine.version) {
    std::cout << "merlix " << MERLIX_VERSION << "\n";
    return 0;
  }
  LinuxFileSystem files;
  return commandLine.batch ? runBatch(commandLine, files) : runInteractive(commandLine, files);
}
