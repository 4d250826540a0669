/*
 * Plays a shell session against in-memory devices: the constructors fill commandLine, run passes
 * it on to runShell, and the accessors read the screen as it was left.
 */
#include "support/shell_run.h"

#include <fstream>
#include <sstream>

#include "builder/paf_builder.h"
#include "shell/main_flow.h"
#include "support/host_files.h"
#include "support/screen_rows.h"

namespace merlix::testing {

const char* const kShellFamily = R"(
person 1
  name John /Smith/
  sex M
  birth 12 JAN 1890 @ Boston
person 2
  name Extra2 /Person/
person 3
  name Extra3 /Person/
person 4
  name Extra4 /Person/
person 5
  name Extra5 /Person/
person 6
  name Extra6 /Person/
person 8
  name Extra8 /Person/
person 9
  name Extra9 /Person/
person 10
  name Extra10 /Person/
person 11
  name Extra11 /Person/
person 7
  name Mary /Jones/
  birth 3 MAR 1892
person 12
  name Anne /Smith/
  birth 1920
family 1
  husband 1
  wife 7
  children 12
)";

ShellRun::ShellRun() { commandLine.drives = defaultDriveMap(); }

ShellRun::ShellRun(const std::string& databaseText) : ShellRun() { commandLine.databaseText = databaseText; }

void ShellRun::run() {
  try {
    status = runShell(console, clock, printer, files ? *files : hostFiles(), commandLine, nullptr, choice);
  } catch (const KeyScriptEnded&) {
    // The exception skips the assignment, so status keeps its earlier value, -1 on a first run.
    scriptEnded = true;
  }
}

std::string ShellRun::row(int r) const { return rowText(console.screen, r); }

std::string ShellRun::text(int r, int column, std::size_t length) const {
  // Columns count from 1 but substr from 0: column 5 starts at index 4, and column 0 would wrap
  // round and throw.
  return row(r).substr(static_cast<std::size_t>(column - 1), length);
}

Cell ShellRun::cell(int r, int column) const { return cellAt(console.screen, r, column); }

}  // namespace merlix::testing
