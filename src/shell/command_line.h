#pragma once
// The command line: options first, then the database directory (the rest of the arguments
// joined by blanks).
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
  std::string databaseTyped;                           // the same as typed: looked for first, and named in messages
  // Batch mode: set when one of the selections --rin, --rin-file, --ancestors, --end-of-line
  // or --descendants is given.
  bool batch = false;
  std::vector<std::int32_t> rins;        // --rin 12,30-40,7
  std::string rinFile;                   // --rin-file FILE
  std::optional<LineageOption> lineage;  // --ancestors / --end-of-line / --descendants RIN[:G]
  std::string rinListOut;                // --rin-list-out FILE: the selection as a RIN list file
  std::string indexFile;                 // --index FILE: a line for each individual selected
  std::string gedcomFile;                // --gedcom FILE: the selection (default everyone) as GEDCOM
  std::string placeForm;                 // --place-form "A, B, C, D": the place levels (empty: default)
  std::string chartFile;                 // --chart FILE: pedigree charts of the --ancestors RIN (default 1)
  bool print = false;                    // --print
  std::string outputFile;                // --output FILE ("-" standard output)
  std::optional<bool> notes;             // --notes / --no-notes
  // The RINs of --rin beyond the 32-bit range, as typed, by their place in rins; the walk's RIN
  // as typed when it is beyond the range, else empty.
  std::map<std::size_t, std::string> typedRins;
  std::string lineageRinText;
  bool help = false;
  bool version = false;
};

struct UsageError {
  std::string message;
};

// The one table of the options: the parser takes each option through it, and --help, the
// manual page's check and the shell completion read their names and texts from it.
struct OptionParsing;  // what the options given so far have set
enum class OptionGroup { Other, Selection };
struct OptionHelp {
  std::string_view head = {};  // "--rin LIST"
  std::string_view text = {};  // its lines, separated by '\n'
};
struct CommandOption {
  std::string_view name = {};   // "--rin"
  std::string_view alias = {};  // "-h", or empty
  std::string_view value = {};  // what the value is called ("LIST"); empty for an option without one
  OptionGroup group = OptionGroup::Other;
  OptionHelp help = {};
  OptionHelp moreHelp = {};  // a second form of the same option (--printer pdf:FILE), or none
  void (*take)(OptionParsing&, std::string_view name, std::string value) = nullptr;
};
std::span<const CommandOption> commandOptions();

// Throws UsageError for a malformed command line.
CommandLine parseCommandLine(int argc, char** argv);
std::string usageText();
// What a wrong command line gets on standard error: the reason and where to read more, in
// two lines, not the whole help.
std::string usageErrorText(const UsageError& error);
// The known option within two edits of an unknown one ("--outptu": "--output"); empty when
// none is.
std::string closestOption(std::string_view unknown);

}  // namespace merlix
