#pragma once
// The command line: options first, then the database directory (the rest of the arguments
// joined by blanks).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/lineage.h"
#include "platform/dos_paths.h"
#include "platform/paper_size.h"
#include "platform/printer.h"
#include "platform/text_encoding.h"

namespace merlix {

// A selection that follows the family links from one individual.
enum class LineageWalk { Ancestors, EndOfLine, Descendants };
struct LineageOption {
  LineageWalk walk = LineageWalk::Ancestors;
  std::int32_t rin = 0;
  std::int32_t generations = kEveryGeneration;  // 1 or more
  bool operator==(const LineageOption&) const = default;
};

struct CommandLine {
  DriveMap drives;
  std::string printer;                                 // --printer DEST; empty: the system's default
  std::string pdfFile;                                 // --printer pdf:FILE: the printed worksheets as one PDF file
  PrintFormat printerFormat = PrintFormat::Automatic;  // --printer-format raw|pdf
  std::optional<PaperSize> paper;                      // --paper a4|letter|legal|a5 (main: else the system's)
  TextEncoding encoding = TextEncoding::Cp437;         // --encoding cp437|utf-8, for the File target
  std::string databaseText;                            // the directory argument, upper-cased; empty when none
  std::string databaseAsTyped;                         // the same as typed: looked for first
  // Batch mode: set when one of the selections --rin, --rin-file, --ancestors, --end-of-line
  // or --descendants is given.
  bool batch = false;
  std::vector<std::int32_t> rins;        // --rin 12,30-40,7
  std::string rinFile;                   // --rin-file FILE
  std::optional<LineageOption> lineage;  // --ancestors / --end-of-line / --descendants RIN[:G]
  std::string rinListOut;                // --rin-list-out FILE: the selection as a RIN list file
  std::string gedcomFile;                // --gedcom FILE: the selection (default everyone) as GEDCOM
  bool print = false;                    // --print
  std::string outputFile;                // --output FILE ("-" standard output)
  std::optional<bool> notes;             // --notes / --no-notes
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
