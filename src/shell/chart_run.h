#pragma once
// --chart FILE: the pedigree charts of the --ancestors individual (RIN 1 without it) as one PDF
// file, on the paper of the run turned landscape. FILE "-" is standard output; any other FILE
// passes the destination guard, must be a regular file or a new name, and is replaced whole.
#include <ostream>

#include "database/database.h"
#include "platform/file_system.h"
#include "shell/command_line.h"

namespace merlix {

// The run's paper is commandLine.paper (the program gives the system's when none was asked
// for). A starting RIN that gets no chart is named on errors and gives 1, nothing written.
// Returns the exit status.
int runPedigreeCharts(const CommandLine& commandLine, FileSystem& files, const Database& database,
                      std::ostream& errors);

// The name the chart headings give the database: its directory's last name, in code page 437.
std::string databaseName(const std::string& directory);

}  // namespace merlix
