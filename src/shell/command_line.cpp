/*
 * Turns argv into a CommandLine in one pass over the arguments, then checks the options against
 * each other. The pass stores the values and notes in local flags and counters which kinds of
 * option occurred; the rules on combinations run after it, so they do not depend on the order in
 * which options were typed. Arguments that are not options are gathered and joined into the
 * database directory. A wrong use ends in a thrown UsageError, and the first one found is the one
 * reported.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <string_view>

#include "platform/ascii_text.h"
#include "shell/rin_list.h"

namespace merlix {
namespace {

// Never returns, which the callers rely on: lineageOption, for one, reads its optionals straight
// after the check that would have thrown.
[[noreturn]] void usageError(std::string message) { throw UsageError{std::move(message)}; }

// Walks argv, handing out option values given as "--name value" or "--name=value".
struct Arguments {
  int argc;
  char** argv;
  // argv[0] is the program's own name, so the walk starts at 1.
  int next = 1;

  bool done() const { return next >= argc; }
  // Does not check the end itself; done() must have been false just before the call.
  std::string_view take() { return argv[next++]; }

  // An inline value wins even when it is empty, so "--output=" yields an empty string and callers
  // that need a name must test for it. Without one, the next argument is taken whatever it looks
  // like: "--output -" works, and "--output --print" names a file "--print".
  std::string value(std::string_view name, std::optional<std::string_view> inlineValue) {
    if (inlineValue) return std::string(*inlineValue);
    if (done()) usageError(std::string(name) + " needs a value");
    return std::string(take());
  }
};

// RIN or RIN:GENERATIONS, for --ancestors, --end-of-line and --descendants.
LineageOption lineageOption(std::string_view name, const std::string& text) {
  LineageOption option;
  // Any name other than the first two counts as Descendants, so the caller must pass only the
  // three lineage options.
  option.walk = name == "--ancestors"     ? LineageWalk::Ancestors
                : name == "--end-of-line" ? LineageWalk::EndOfLine
                                          : LineageWalk::Descendants;
  const std::size_t colon = text.find(':');
  // Without a colon the position is npos and substr gives the whole text. "12:3" gives RIN 12 and
  // 3 generations, while "12" keeps the generations LineageOption starts with.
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

}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  line.drives = defaultDriveMap();
  Arguments args{argc, argv};
  std::vector<std::string> words;
  bool hasRin = false;
  int lineages = 0;
  bool hasOutput = false;
  bool hasEncoding = false;
  // Set by options that mean something only in a batch run. Whether there is a selection is known
  // only after the loop, so the check waits until then.
  bool batchOnly = false;
  bool optionsEnded = false;

  while (!args.done()) {
    std::string_view arg = args.take();
    // A lone "-" and an empty argument are shorter than 2 and count as words, as does everything
    // after "--".
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      words.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    // Split at the first equals sign only, so "--drive=C=/home" gives the name "--drive" and the
    // value "C=/home". Short options are not split: "-h=x" ends as an unknown option.
    if (std::size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      inlineValue = arg.substr(equals + 1);
    }
    // For options without a value: "--print=yes" is refused rather than read as "--print".
    auto flag = [&] {
      if (inlineValue) usageError(std::string(name) + " takes no value");
    };

    if (name == "--help" || name == "-h") {
      flag();
      line.help = true;
    } else if (name == "--version") {
      flag();
      line.version = true;
    } else if (name == "--drive") {
      std::string mapping = args.value(name, inlineValue);
      if (!addDriveMapping(line.drives, mapping)) usageError("--drive wants X=DIR, not \"" + mapping + "\"");
    } else if (name == "--printer") {
      line.printer = args.value(name, inlineValue);
      // The last --printer counts. Without this, a plain printer given after "pdf:FILE" would
      // still leave the PDF file set.
      line.pdfFile.clear();
      if (line.printer.starts_with("pdf:")) {
        line.pdfFile = line.printer.substr(4);
        if (line.pdfFile.empty()) usageError("--printer pdf:FILE needs a file name");
      }
    } else if (name == "--paper") {
      std::string paper = args.value(name, inlineValue);
      line.paper = paperNamed(paper);
      if (!line.paper) usageError("--paper wants " + std::string(paperNames()) + ", not \"" + paper + "\"");
    } else if (name == "--printer-format") {
      std::string format = args.value(name, inlineValue);
      if (sameIgnoringCase(format, "raw")) {
        line.printerFormat = PrintFormat::Raw;
      } else if (sameIgnoringCase(format, "pdf")) {
        line.printerFormat = PrintFormat::Pdf;
      } else {
        usageError("--printer-format wants raw or pdf, not \"" + format + "\"");
      }
    } else if (name == "--encoding") {
      std::string encoding = args.value(name, inlineValue);
      hasEncoding = true;
      if (sameIgnoringCase(encoding, "cp437")) {
        line.encoding = TextEncoding::Cp437;
      } else if (sameIgnoringCase(encoding, "utf-8") || sameIgnoringCase(encoding, "utf8")) {
        line.encoding = TextEncoding::Utf8;
      } else {
        usageError("--encoding wants cp437 or utf-8, not \"" + encoding + "\"");
      }
    } else if (name == "--rin") {
      std::string text = args.value(name, inlineValue);
      // Repeated --rin options add to one list, so each is given only the room the earlier ones
      // left. The min keeps the unsigned subtraction from wrapping below zero.
      RinArgument rins = readRinArgument(text, kMostRinListItems - std::min(line.rins.size(), kMostRinListItems));
      if (!rins.fault.empty())
        usageError("--rin wants RINs and ranges separated by commas (12,30-40,7): " + rins.fault);
      line.rins.insert(line.rins.end(), rins.rins.begin(), rins.rins.end());
      // A flag, not a count: "--rin 12 --rin 7" is one selection holding 12, then 7.
      hasRin = true;
    } else if (name == "--rin-file") {
      line.rinFile = args.value(name, inlineValue);
      // An empty name has to be refused here, because the count of selections below takes an empty
      // rinFile to mean that the option was not given.
      if (line.rinFile.empty()) usageError("--rin-file needs a file name");
    } else if (name == "--ancestors" || name == "--end-of-line" || name == "--descendants") {
      line.lineage = lineageOption(name, args.value(name, inlineValue));
      // A second lineage option overwrites the first in line.lineage; counting each one lets the
      // check below refuse the pair instead of dropping one silently.
      ++lineages;
    } else if (name == "--rin-list-out") {
      line.rinListOut = args.value(name, inlineValue);
      if (line.rinListOut.empty()) usageError("--rin-list-out needs a file name");
      batchOnly = true;
    } else if (name == "--gedcom") {
      line.gedcomFile = args.value(name, inlineValue);
      if (line.gedcomFile.empty()) usageError("--gedcom needs a file name (- for standard output)");
    } else if (name == "--print") {
      flag();
      line.print = true;
      batchOnly = true;
    } else if (name == "--output") {
      line.outputFile = args.value(name, inlineValue);
      if (line.outputFile.empty()) usageError("--output needs a file name");
      hasOutput = true;
      batchOnly = true;
    } else if (name == "--notes" || name == "--no-notes") {
      flag();
      // Stays unset when neither option is given, which leaves the choice to the database's
      // configuration; the later checks therefore test whether it is set, not its value.
      line.notes = name == "--notes";
      batchOnly = true;
    } else {
      usageError("unknown option " + std::string(arg));
    }
  }

  // Words are joined by one blank, so an unquoted C:\MY DATA arrives as two arguments and becomes
  // one path again.
  for (const std::string& word : words) {
    if (!line.databaseText.empty()) line.databaseText += ' ';
    line.databaseText += word;
  }
  // Blanks before the directory are no part of it (a quoted "  /home/me/paf"); blanks after
  // it are kept, as a name may end in them.
  line.databaseText.erase(0, line.databaseText.find_first_not_of(' '));
  line.databaseAsTyped = line.databaseText;
  line.databaseText = upperAscii(line.databaseText);

  // Each way of choosing individuals adds one, so a sum above 1 means that two were mixed.
  // --gedcom is not counted: it makes a batch run by itself, then covering every individual.
  const int selections = (hasRin ? 1 : 0) + (line.rinFile.empty() ? 0 : 1) + lineages;
  line.batch = selections > 0 || !line.gedcomFile.empty();
  // Leaves before the rules on combinations, so help and version are answered even beside options
  // that contradict each other. A fault in a single option has already thrown in the loop.
  if (line.help || line.version) return line;
  // Has to be tested here, since --gedcom alone sets line.batch and the batchOnly check further
  // down would let these options pass.
  if (!line.gedcomFile.empty() && (line.print || hasOutput || line.notes || !line.rinListOut.empty() || hasEncoding))
    usageError(
        "--gedcom writes no worksheet, so --print, --output, --notes, --no-notes, --rin-list-out and --encoding "
        "do not go with it");
  if (selections > 1)
    usageError("only one of --rin, --rin-file, --ancestors, --end-of-line and --descendants may be given");
  if (line.print && hasOutput) usageError("--print and --output cannot be used together");
  // Any format other than Automatic means --printer-format was given. The test comes after the
  // loop because either option may be typed first.
  if (!line.pdfFile.empty() && line.printerFormat != PrintFormat::Automatic)
    usageError("--printer-format is for a print queue; --printer pdf:FILE always writes a PDF");
  if (!line.rinListOut.empty() && (line.print || hasOutput || line.notes))
    usageError("--rin-list-out writes no worksheet, so --print, --output and --notes do not go with it");
  if (batchOnly && !line.batch)
    usageError(
        "--print, --output, --notes and --rin-list-out need --rin, --rin-file, --ancestors, "
        "--end-of-line or --descendants");
  // A directory of blanks alone was erased to an empty text above, so it is refused here too.
  if (line.batch && line.databaseText.empty()) usageError("the batch mode needs a DATABASE directory");
  return line;
}

// Adjacent literals are joined into one string, so each line needs its own \n and a doubled
// backslash prints as one. The option names, paper names and defaults are written out by hand: a
// change in the parser, or in the list paperNames() gives, has to be repeated here.
std::string usageText() {
  return "usage: merlix [--drive X=DIR]... [OUTPUT OPTIONS] [DATABASE]\n"
         "       merlix [--drive X=DIR]... [OUTPUT OPTIONS] DATABASE SELECTION\n"
         "              [--print | --output FILE] [--notes | --no-notes]\n"
         "       merlix [--drive X=DIR]... DATABASE SELECTION --rin-list-out FILE\n"
         "       merlix [--drive X=DIR]... DATABASE --gedcom FILE [SELECTION]\n"
         "       merlix --help | --version\n"
         "\n"
         "Writes research worksheets from a Personal Ancestral File 2.x database (the directory\n"
         "holding NAME2.DAT, INDIV2.DAT, MARR2.DAT and NOTES2.DAT). The database is only read.\n"
         "\n"
         "Without a SELECTION the full-screen menus start, at the output menu when DATABASE\n"
         "is given. DATABASE may be a DOS path such as C:\\PAF\\DATA; the arguments that are\n"
         "not options are joined by blanks and read without regard to case.\n"
         "\n"
         "SELECTION, exactly one of:\n"
         "  --rin LIST        these RINs, in this order: 12,30-40,7 is 12, 30 to 40, then 7\n"
         "  --rin-file FILE   the RINs listed in FILE (numbers separated by blanks, commas\n"
         "                    or line ends)\n"
         "  --ancestors RIN[:G]\n"
         "                    the individual and its ancestors in Ahnentafel order (the\n"
         "                    individual is 1, the father of n is 2n, the mother 2n+1)\n"
         "  --end-of-line RIN[:G]\n"
         "                    those of the ancestors whose father or mother is unknown, and\n"
         "                    for each a line on standard error:\n"
         "                    Ahnentafel N, generation G, RIN R: NAME\n"
         "  --descendants RIN[:G]\n"
         "                    the individual and its descendants, generation by generation,\n"
         "                    marriages and children in the order of the worksheets\n"
         "G counts the generations, the individual being generation 1 (default: all).\n"
         "\n"
         "Options:\n"
         "  --drive X=DIR     let drive letter X: stand for the host directory DIR\n"
         "                    (C: is the home directory unless mapped otherwise)\n"
         "  --printer DEST    the printer: a print queue or a device or file path\n"
         "                    (default: the system's default printer)\n"
         "  --printer pdf:FILE\n"
         "                    print into one PDF document, FILE, the pages as the printer\n"
         "                    would print them; every worksheet printed in the run goes in,\n"
         "                    and FILE is always a complete document\n"
         "  --paper a4|letter|legal|a5\n"
         "                    the paper of a PDF: the printed page centred on it, made\n"
         "                    smaller where it would not fit inside a quarter inch border\n"
         "  --printer-format raw|pdf\n"
         "                    what a CUPS queue gets: the printer stream as it is, or a PDF\n"
         "                    of its pages (default: raw for a queue without a driver, a\n"
         "                    \"Local Raw Printer\", else PDF)\n"
         "  --encoding cp437|utf-8\n"
         "                    the text of the worksheets written to a file or to standard\n"
         "                    output: the DOS code page 437 bytes (default), or UTF-8 with\n"
         "                    every character as the screen shows it; on a terminal the\n"
         "                    batch mode always writes what the terminal can show\n"
         "  --output FILE     append the worksheets to FILE (lines end in CR LF);\n"
         "                    \"-\", or neither --output nor --print: standard output\n"
         "  --print           print the worksheets with the printer settings of the\n"
         "                    database's MERLIX.CFG\n"
         "  --notes           end every worksheet with the individual's notes\n"
         "  --no-notes        leave the notes out (default: as MERLIX.CFG says, else on)\n"
         "  --rin-list-out FILE\n"
         "                    write no worksheet: replace FILE with the selection as a RIN\n"
         "                    list (one RIN a line, CR LF) for the menus' File input\n"
         "  --gedcom FILE     write no worksheet: replace FILE (\"-\": standard output) with\n"
         "                    a GEDCOM 5.5.1 file of the SELECTION, or of every individual\n"
         "                    without one, for other genealogy programs\n"
         "  --help            show this text\n"
         "  --version         show the version\n"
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
