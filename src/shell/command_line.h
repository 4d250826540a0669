#pragma once
// The command line: options first, then the database directory (the rest of the arguments
// joined by blanks).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_paths.h"

namespace merlix {

struct CommandLine {
  DriveMap drives;
  std::string printer;            // --printer DEST; empty: the system's default
  std::string databaseText;       // the directory argument, upper-cased; empty when none
  // Batch mode: set when --rin or --rin-file is given.
  bool batch = false;
  std::vector<std::int32_t> rins;  // --rin 12,7,12
  std::string rinFile;             // --rin-file FILE
  bool print = false;              // --print
  std::string outputFile;          // --output FILE ("-" standard output)
  std::optional<bool> notes;       // --notes / --no-notes
  bool help = false;
  bool version = false;
};

struct UsageError {
  std::string message;
};

// Throws UsageError for a malformed command line.
CommandLine parseCommandLine(int argc, char** argv);
std::string usageText();

}  // namespace merlix
