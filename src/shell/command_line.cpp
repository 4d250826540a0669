#include "shell/command_line.h"

#include <algorithm>
#include <string_view>

#include "platform/ascii_text.h"
#include "shell/rin_list.h"

namespace merlix {
namespace {

[[noreturn]] void usageError(std::string message) { throw UsageError{std::move(message)}; }

}  // namespace

// What the options given so far have set, beside the command line itself: what the cross-checks
// after the last option look at.
struct OptionParsing {
  CommandLine line;
  std::vector<std::string_view> given;  // the name of every option given, once each
  int lineages = 0;                     // --ancestors, --end-of-line and --descendants, each time

  bool has(std::string_view name) const { return std::find(given.begin(), given.end(), name) != given.end(); }
  template <class... Names>
  bool hasAny(Names... names) const {
    return (has(names) || ...);
  }
};

namespace {

using Parsing = OptionParsing;

// RIN or RIN:GENERATIONS, for --ancestors, --end-of-line and --descendants.
LineageOption lineageOption(std::string_view name, const std::string& text) {
  LineageOption option;
  option.walk = name == "--ancestors"     ? LineageWalk::Ancestors
                : name == "--end-of-line" ? LineageWalk::EndOfLine
                                          : LineageWalk::Descendants;
  const std::size_t colon = text.find(':');
  std::optional<std::int32_t> rin = parseRinNumber(std::string_view(text).substr(0, colon));
  std::optional<std::int32_t> generations = option.generations;
  if (colon != std::string::npos) generations = parseRinNumber(std::string_view(text).substr(colon + 1));
  if (!rin || !generations) usageError(std::string(name) + " wants RIN or RIN:GENERATIONS, not \"" + text + "\"");
  if (*generations < 1)
    usageError(std::string(name) + ": the number of generations must be 1 or more (the individual is generation 1)");
  option.rin = *rin;
  option.generations = *generations;
  return option;
}

// Whether the run writes to standard output besides the index: worksheets without --print or
// --output FILE, a RIN list or GEDCOM file named "-".
bool indexMeetsOutput(const CommandLine& line) {
  if (!line.rinListOut.empty()) return line.rinListOut == "-";
  if (!line.gedcomFile.empty()) return line.gedcomFile == "-";
  return !line.print && (line.outputFile.empty() || line.outputFile == "-");
}

// The Damerau-Levenshtein distance (adjacent swaps count as one edit), for names of options.
std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

std::string fileName(std::string_view name, std::string value, const char* needed = " needs a file name") {
  if (value.empty()) usageError(std::string(name) + needed);
  return value;
}

// Four level names separated by commas, each of printable characters, at most 120 bytes in
// all; the names without their blanks, joined by ", ".
std::string placeForm(const std::string& text) {
  constexpr std::size_t kMostBytes = 120;
  std::string form;
  std::size_t names = 0;
  bool sound = text.size() <= kMostBytes;
  for (std::size_t from = 0; sound && from <= text.size(); ++names) {
    const std::size_t comma = std::min(text.find(',', from), text.size());
    std::string_view name = std::string_view(text).substr(from, comma - from);
    name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
    name.remove_suffix(name.size() - (name.find_last_not_of(' ') + 1));
    sound = !name.empty() && std::none_of(name.begin(), name.end(),
                                          [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
    form += (names > 0 ? ", " : "") + std::string(name);
    from = comma + 1;
  }
  if (!sound || names != 4)
    usageError(
        "--place-form wants the names of the four place levels separated by commas, such as \"Parish, County, "
        "Region, Country\", each of printable characters and at most 120 bytes in all");
  return form;
}

void takeLineage(Parsing& p, std::string_view name, std::string value) {
  p.line.lineage = lineageOption(name, value);
  p.line.lineageRinText = atRinNumberEnd(p.line.lineage->rin) ? value.substr(0, value.find(':')) : "";
  ++p.lineages;
}

void takePrinter(Parsing& p, std::string_view, std::string value) {
  CommandLine& line = p.line;
  line.printer = std::move(value);
  line.pdfFile.clear();
  if (line.printer.starts_with("pdf:")) {
    line.pdfFile = line.printer.substr(4);
    if (line.pdfFile.empty()) usageError("--printer pdf:FILE needs a file name");
  }
}

void takePrinterFormat(Parsing& p, std::string_view, std::string value) {
  if (sameIgnoringCase(value, "raw")) {
    p.line.printerFormat = PrintFormat::Raw;
  } else if (sameIgnoringCase(value, "pdf")) {
    p.line.printerFormat = PrintFormat::Pdf;
  } else {
    usageError("--printer-format wants raw or pdf, not \"" + value + "\"");
  }
}

void takeEncoding(Parsing& p, std::string_view, std::string value) {
  if (sameIgnoringCase(value, "cp437")) {
    p.line.encoding = TextEncoding::Cp437;
  } else if (sameIgnoringCase(value, "utf-8") || sameIgnoringCase(value, "utf8")) {
    p.line.encoding = TextEncoding::Utf8;
  } else {
    usageError("--encoding wants cp437 or utf-8, not \"" + value + "\"");
  }
}

void takeRins(Parsing& p, std::string_view, std::string value) {
  std::vector<std::int32_t>& rins = p.line.rins;
  RinArgument more = readRinArgument(value, kMostRinListItems - std::min(rins.size(), kMostRinListItems));
  if (!more.fault.empty()) usageError("--rin wants RINs and ranges separated by commas (12,30-40,7): " + more.fault);
  for (auto& [place, typed] : more.typed) p.line.typedRins.emplace(rins.size() + place, std::move(typed));
  rins.insert(rins.end(), more.rins.begin(), more.rins.end());
}

// Every option, in the order --help lists them within each group. A flag's `take` gets an empty
// value; an option with a value gets it from "--name value" or "--name=value".
const CommandOption kOptions[] = {
    {.name = "--rin",
     .value = "LIST",
     .group = OptionGroup::Selection,
     .help = {"--rin LIST", "these RINs, in this order: 12,30-40,7 is 12, 30 to 40, then 7"},
     .take = takeRins},
    {.name = "--rin-file",
     .value = "FILE",
     .group = OptionGroup::Selection,
     .help = {"--rin-file FILE", "the RINs listed in FILE (numbers separated by blanks, commas\nor line ends)"},
     .take = [](Parsing& p, std::string_view name, std::string value) { p.line.rinFile = fileName(name, value); }},
    {.name = "--ancestors",
     .value = "RIN[:G]",
     .group = OptionGroup::Selection,
     .help = {"--ancestors RIN[:G]",
              "the individual and its ancestors in Ahnentafel order (the\nindividual is 1, the father of n is 2n, the "
              "mother 2n+1)"},
     .take = takeLineage},
    {.name = "--end-of-line",
     .value = "RIN[:G]",
     .group = OptionGroup::Selection,
     .help = {"--end-of-line RIN[:G]",
              "those of the ancestors whose father or mother is unknown, and\nfor each a line on standard error:\n"
              "Ahnentafel N, generation G, RIN R: NAME"},
     .take = takeLineage},
    {.name = "--descendants",
     .value = "RIN[:G]",
     .group = OptionGroup::Selection,
     .help = {"--descendants RIN[:G]",
              "the individual and its descendants, generation by generation,\nmarriages and children in the order of "
              "the worksheets"},
     .take = takeLineage},
    {.name = "--drive",
     .value = "X=DIR",
     .help = {"--drive X=DIR",
              "let drive letter X: stand for the host directory DIR\n(C: is the home directory unless mapped "
              "otherwise)"},
     .take =
         [](Parsing& p, std::string_view, std::string value) {
           if (!addDriveMapping(p.line.drives, value)) usageError("--drive wants X=DIR, not \"" + value + "\"");
         }},
    {.name = "--printer",
     .value = "DEST",
     .help = {"--printer DEST",
              "the printer: a print queue or a device or file path\n(default: the system's default "
              "printer)"},
     .moreHelp = {"--printer pdf:FILE",
                  "print into one PDF document, FILE, the pages as the printer\nwould print them; every worksheet "
                  "printed in the run goes in,\nand FILE is always a complete document"},
     .take = takePrinter},
    {.name = "--paper",
     .value = "a4|letter|legal|a5",
     .help = {"--paper a4|letter|legal|a5",
              "the paper of a PDF: the printed page centred on it, made\nsmaller where it would not fit inside a "
              "quarter inch border"},
     .take =
         [](Parsing& p, std::string_view, std::string value) {
           p.line.paper = paperNamed(value);
           if (!p.line.paper) usageError("--paper wants " + std::string(paperNames()) + ", not \"" + value + "\"");
         }},
    {.name = "--printer-format",
     .value = "raw|pdf",
     .help = {"--printer-format raw|pdf",
              "what a CUPS queue gets: the printer stream as it is, or a PDF\nof its pages (default: raw for a queue "
              "without a driver, a\n\"Local Raw Printer\", else PDF)"},
     .take = takePrinterFormat},
    {.name = "--encoding",
     .value = "cp437|utf-8",
     .help = {"--encoding cp437|utf-8",
              "the text of the worksheets written to a file or to standard\noutput: the DOS code page 437 bytes "
              "(default), or UTF-8 with\nevery character as the screen shows it; on a terminal the\nbatch mode always "
              "writes what the terminal can show"},
     .take = takeEncoding},
    {.name = "--output",
     .value = "FILE",
     .help = {"--output FILE",
              "append the worksheets to FILE (lines end in CR LF);\n\"-\", or neither --output nor --print: standard "
              "output"},
     .take = [](Parsing& p, std::string_view name, std::string value) { p.line.outputFile = fileName(name, value); }},
    {.name = "--print",
     .help = {"--print", "print the worksheets with the printer settings of the\ndatabase's MERLIX.CFG"},
     .take = [](Parsing& p, std::string_view, std::string) { p.line.print = true; }},
    {.name = "--notes",
     .help = {"--notes", "end every worksheet with the individual's notes"},
     .take = [](Parsing& p, std::string_view, std::string) { p.line.notes = true; }},
    {.name = "--no-notes",
     .help = {"--no-notes", "leave the notes out (default: as MERLIX.CFG says, else on)"},
     .take = [](Parsing& p, std::string_view, std::string) { p.line.notes = false; }},
    {.name = "--rin-list-out",
     .value = "FILE",
     .help = {"--rin-list-out FILE",
              "write no worksheet: replace FILE with the selection as a RIN\nlist (one RIN a line, CR LF) for the "
              "menus' File input"},
     .take = [](Parsing& p, std::string_view name, std::string value) { p.line.rinListOut = fileName(name, value); }},
    {.name = "--index",
     .value = "FILE",
     .help = {"--index FILE",
              "replace FILE with a line for each worksheet of the SELECTION:\nAhnentafel N, generation G, RIN R: NAME "
              "(--ancestors,\n--end-of-line), D'ABOVILLE, generation G, RIN R: NAME\n(--descendants, 1.2.1 the first "
              "child of the second child),\nRIN R: NAME (--rin, --rin-file)"},
     .take = [](Parsing& p, std::string_view name, std::string value) { p.line.indexFile = fileName(name, value); }},
    {.name = "--gedcom",
     .value = "FILE",
     .help = {"--gedcom FILE",
              "write no worksheet: replace FILE (\"-\": standard output) with\na GEDCOM 5.5.1 file of the SELECTION, "
              "or of every individual\nwithout one, for other genealogy programs"},
     .take =
         [](Parsing& p, std::string_view name, std::string value) {
           p.line.gedcomFile = fileName(name, value, " needs a file name (- for standard output)");
         }},
    {.name = "--chart",
     .value = "FILE",
     .help = {"--chart FILE",
              "write no worksheet: replace FILE (\"-\": standard output) with\na PDF of pedigree charts, four "
              "generations a landscape page,\nof the --ancestors individual (default RIN 1), with an index"},
     .take =
         [](Parsing& p, std::string_view name, std::string value) {
           p.line.chartFile = fileName(name, value, " needs a file name (- for standard output)");
         }},
    {.name = "--place-form",
     .value = "FORM",
     .help = {"--place-form FORM",
              "the levels of the four place parts, for the GEDCOM file\n(default: \"City, County, State, Country\")"},
     .take = [](Parsing& p, std::string_view, std::string value) { p.line.placeForm = placeForm(value); }},
    {.name = "--help",
     .alias = "-h",
     .help = {"--help", "show this text"},
     .take = [](Parsing& p, std::string_view, std::string) { p.line.help = true; }},
    {.name = "--version",
     .help = {"--version", "show the version"},
     .take = [](Parsing& p, std::string_view, std::string) { p.line.version = true; }},
};

const CommandOption* optionNamed(std::string_view name) {
  for (const CommandOption& option : kOptions)
    if (name == option.name || (!option.alias.empty() && name == option.alias)) return &option;
  return nullptr;
}

// What writes no worksheet, and what goes with it.
void checkOutputsApart(const Parsing& p) {
  if (p.has("--chart") &&
      p.hasAny("--print", "--output", "--notes", "--no-notes", "--rin-list-out", "--encoding", "--gedcom", "--index"))
    usageError(
        "--chart writes no worksheet, so --print, --output, --notes, --no-notes, --rin-list-out, --encoding, "
        "--gedcom and --index do not go with it");
  if (p.has("--chart") && (p.hasAny("--rin", "--rin-file", "--end-of-line", "--descendants") || p.lineages > 1))
    usageError("--chart draws the ancestors of one individual: of the selections only --ancestors goes with it");
  if (p.has("--gedcom") && p.hasAny("--print", "--output", "--notes", "--no-notes", "--rin-list-out", "--encoding"))
    usageError(
        "--gedcom writes no worksheet, so --print, --output, --notes, --no-notes, --rin-list-out and --encoding "
        "do not go with it");
  if (p.has("--place-form") && !p.has("--gedcom")) usageError("--place-form goes with --gedcom only");
}

// The rules between options, checked in this order once every option is read.
void checkTogether(const Parsing& p) {
  const CommandLine& line = p.line;
  checkOutputsApart(p);
  const int selections = (p.has("--rin") ? 1 : 0) + (p.has("--rin-file") ? 1 : 0) + p.lineages;
  if (selections > 1)
    usageError("only one of --rin, --rin-file, --ancestors, --end-of-line and --descendants may be given");
  if (p.has("--print") && p.has("--output")) usageError("--print and --output cannot be used together");
  if (!line.pdfFile.empty() && line.printerFormat != PrintFormat::Automatic)
    usageError("--printer-format is for a print queue; --printer pdf:FILE always writes a PDF");
  if (p.has("--rin-list-out") && p.hasAny("--print", "--output", "--notes", "--no-notes"))
    usageError("--rin-list-out writes no worksheet, so --print, --output and --notes do not go with it");
  if (p.hasAny("--print", "--output", "--notes", "--no-notes", "--rin-list-out") && !line.batch)
    usageError(
        "--print, --output, --notes and --rin-list-out need --rin, --rin-file, --ancestors, "
        "--end-of-line or --descendants");
  if (p.has("--index") && selections == 0)
    usageError("--index needs --rin, --rin-file, --ancestors, --end-of-line or --descendants");
  if (line.indexFile == "-" && indexMeetsOutput(line)) usageError("--index - would mix the index into the output");
  if (line.batch && line.databaseText.empty()) usageError("the batch mode needs a DATABASE directory");
}

// One option of argv, with its value when it takes one; `next` moves past what it used.
void takeOption(Parsing& p, std::string_view arg, int argc, char** argv, int& next) {
  std::string_view name = arg;
  std::optional<std::string_view> inlineValue;
  if (std::size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string_view::npos) {
    name = arg.substr(0, equals);
    inlineValue = arg.substr(equals + 1);
  }
  const CommandOption* option = optionNamed(name);
  if (!option) {
    std::string message = "unknown option " + std::string(arg);
    if (std::string close = closestOption(name); !close.empty()) message += ". Did you mean " + close + "?";
    usageError(std::move(message));
  }
  std::string value;
  if (option->value.empty()) {
    if (inlineValue) usageError(std::string(name) + " takes no value");
  } else if (inlineValue) {
    value = std::string(*inlineValue);
  } else if (next < argc) {
    value = argv[next++];
  } else {
    usageError(std::string(name) + " needs a value");
  }
  option->take(p, name, std::move(value));
  if (!p.has(option->name)) p.given.push_back(option->name);
}

// The help of one option: its head, then its text from column 21, on the head's row when the
// head leaves room.
void appendHelp(std::string& text, const OptionHelp& help) {
  constexpr std::size_t kTextColumn = 20;
  std::string head = "  " + std::string(help.head);
  if (head.size() + 2 > kTextColumn) head += "\n" + std::string(kTextColumn, ' ');
  head.resize(std::max(head.size(), kTextColumn), ' ');
  text += head;
  std::string_view rest = help.text;
  for (bool first = true; !rest.empty(); first = false) {
    const std::size_t end = rest.find('\n');
    if (!first) text += std::string(kTextColumn, ' ');
    text.append(rest.substr(0, end)).append("\n");
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
}

std::string helpOf(OptionGroup group) {
  std::string text;
  for (const CommandOption& option : kOptions) {
    if (option.group != group) continue;
    appendHelp(text, option.help);
    if (!option.moreHelp.head.empty()) appendHelp(text, option.moreHelp);
  }
  return text;
}

}  // namespace

std::span<const CommandOption> commandOptions() { return kOptions; }

std::string closestOption(std::string_view unknown) {
  // A name far longer than any option is no typing slip; its distance is not worth working out.
  if (unknown.size() > 24) return {};
  std::string_view best;
  std::size_t bestDistance = 3;
  for (const CommandOption& option : kOptions) {
    const std::size_t distance = editDistance(unknown, option.name);
    if (distance < bestDistance) {
      best = option.name;
      bestDistance = distance;
    }
  }
  return std::string(best);
}

std::string usageErrorText(const UsageError& error) {
  return "merlix: " + visibleText(error.message) + "\nTry 'merlix --help' for more information.\n";
}

CommandLine parseCommandLine(int argc, char** argv) {
  Parsing p;
  p.line.drives = defaultDriveMap();
  std::vector<std::string> words;
  bool optionsEnded = false;
  for (int next = 1; next < argc;) {
    std::string_view arg = argv[next++];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      words.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else {
      takeOption(p, arg, argc, argv, next);
    }
  }

  CommandLine& line = p.line;
  for (const std::string& word : words) {
    if (!line.databaseText.empty()) line.databaseText += ' ';
    line.databaseText += word;
  }
  // Blanks before the directory are no part of it (a quoted "  /home/me/paf"); blanks after
  // it are kept, as a name may end in them.
  line.databaseText.erase(0, line.databaseText.find_first_not_of(' '));
  line.databaseTyped = line.databaseText;
  line.databaseText = upperAscii(line.databaseText);

  line.batch = p.hasAny("--rin", "--rin-file", "--ancestors", "--end-of-line", "--descendants", "--gedcom", "--chart");
  if (line.help || line.version) return line;
  checkTogether(p);
  return line;
}

std::string usageText() {
  return std::string(
             "usage: merlix [--drive X=DIR]... [OUTPUT OPTIONS] [DATABASE]\n"
             "       merlix [--drive X=DIR]... [OUTPUT OPTIONS] DATABASE SELECTION\n"
             "              [--print | --output FILE] [--notes | --no-notes]\n"
             "       merlix [--drive X=DIR]... DATABASE SELECTION --rin-list-out FILE\n"
             "       merlix [--drive X=DIR]... DATABASE --gedcom FILE [--place-form FORM] [SELECTION]\n"
             "       merlix [--drive X=DIR]... DATABASE --chart FILE [--ancestors RIN[:G]]\n"
             "              [--paper a4|letter|legal|a5]\n"
             "       merlix --help | --version\n"
             "\n"
             "Writes research worksheets from a Personal Ancestral File 2.x database (the directory\n"
             "holding NAME2.DAT, INDIV2.DAT, MARR2.DAT and NOTES2.DAT). The database is only read.\n"
             "\n"
             "Without a SELECTION the full-screen menus start, at the output menu when DATABASE\n"
             "is given. DATABASE may be a DOS path such as C:\\PAF\\DATA; the arguments that are\n"
             "not options are joined by blanks and read without regard to case.\n"
             "\n"
             "SELECTION, exactly one of:\n") +
         helpOf(OptionGroup::Selection) +
         "G counts the generations, the individual being generation 1 (default: all).\n"
         "\n"
         "Options:\n" +
         helpOf(OptionGroup::Other) +
         "OUTPUT OPTIONS are --printer, --printer-format and --encoding.\n"
         "Options may also be written --option=value.\n"
         "\n"
         "A RIN outside 1 to the highest RIN, or of a deleted individual, is reported on\n"
         "standard error and skipped; so is the starting RIN of --ancestors, --end-of-line\n"
         "and --descendants, which then select nothing.\n"
         "\n"
         "Exit status: 0 when every worksheet (or the RIN list, or the GEDCOM file) was\n"
         "written; 1 when a RIN was skipped or an error occurred (reported as\n"
         "\"merlix: error N: ...\"); 2 for a wrong command line.\n";
}

}  // namespace merlix
