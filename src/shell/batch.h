#pragma once
#include "platform/file_system.h"
#include "shell/command_line.h"

namespace merlix {

// Writes worksheets without the menus; returns the exit status.
int runBatch(const CommandLine& commandLine, FileSystem& files);

}  // namespace merlix
