#pragma once
#include "platform/file_system.h"
#include "shell/command_line.h"

namespace merlix {

// The menus on the real terminal; returns the exit status.
int runInteractive(const CommandLine& commandLine, FileSystem& files);

}  // namespace merlix
