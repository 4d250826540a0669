// Entry point: the command line decides between the menus and the batch mode.
#include <iostream>

#include "platform/error.h"
#include "platform/linux/file_system.h"
#include "platform/linux/standard_streams.h"
#include "platform/paper_size.h"
#include "shell/batch.h"
#include "shell/command_line.h"
#include "shell/interactive.h"

int main(int argc, char** argv) {
  using namespace merlix;
  // Before anything is opened: a closed stream's number is never given to a database file.
  occupyClosedStandardStreams();
  CommandLine commandLine;
  try {
    commandLine = parseCommandLine(argc, argv);
  } catch (const UsageError& error) {
    std::cerr << usageErrorText(error);
    return 2;
  }
  // A PDF file (worksheets or charts) is made for the paper asked for, else the system's.
  if (!commandLine.paper && (!commandLine.pdfFile.empty() || !commandLine.chartFile.empty()))
    commandLine.paper = systemPaper();
  reportFileSizeLimitAsFullDisk();
  LinuxFileSystem files;
  if (commandLine.help || commandLine.version) {
    // A text that did not reach its reader is a failure like any other.
    try {
      const std::unique_ptr<AppendingFile> out = files.openStandardOutput();
      out->append(commandLine.help ? usageText() : std::string("merlix ") + MERLIX_VERSION + "\n");
      out->close();
    } catch (const MerlixError& error) {
      std::cerr << errorLine(error) << "\n";
      return 1;
    }
    return 0;
  }
  return commandLine.batch ? runBatch(commandLine, files) : runInteractive(commandLine, files);
}
