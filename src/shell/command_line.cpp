#include "shell/command_line.h"

#include <string_view>

#include "platform/ascii_text.h"
#include "shell/rin_list.h"

namespace merlix {
namespace {

[[noreturn]] void usageError(std::string message) { throw UsageError{std::move(message)}; }

// Walks argv, handing out option values given as "--name value" or "--name=value".
struct Arguments {
  int argc;
  char** argv;
  int next = 1;

  bool done() const { return next >= argc; }
  std::string_view take() { return argv[next++]; }

  std::string value(std::string_view name, std::optional<std::string_view> inlineValue) {
    if (inlineValue) return std::string(*inlineValue);
    if (done()) usageError(std::string(name) + " needs a value");
    return std::string(take());
  }
};

}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  line.drives = defaultDriveMap();
  Arguments args{argc, argv};
  std::vector<std::string> words;
  bool hasRin = false;
  bool hasOutput = false;
  bool batchOnly = false;
  bool optionsEnded = false;

  while (!args.done()) {
    std::string_view arg = args.take();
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
    if (std::size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      inlineValue = arg.substr(equals + 1);
    }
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
    } else if (name == "--rin") {
      std::string text = args.value(name, inlineValue);
      std::optional<std::vector<std::int32_t>> rins = parseRinArgument(text);
      if (!rins) usageError("--rin wants RINs separated by commas, not \"" + text + "\"");
      line.rins.insert(line.rins.end(), rins->begin(), rins->end());
      hasRin = true;
    } else if (name == "--rin-file") {
      line.rinFile = args.value(name, inlineValue);
      if (line.rinFile.empty()) usageError("--rin-file needs a file name");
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
      line.notes = name == "--notes";
      batchOnly = true;
    } else {
      usageError("unknown option " + std::string(arg));
    }
  }

  for (const std::string& word : words) {
    if (!line.databaseText.empty()) line.databaseText += ' ';
    line.databaseText += word;
  }
  line.databaseText = upperAscii(line.databaseText);

  line.batch = hasRin || !line.rinFile.empty();
  if (line.help || line.version) return line;
  if (hasRin && !line.rinFile.empty()) usageError("--rin and --rin-file cannot be used together");
  if (line.print && hasOutput) usageError("--print and --output cannot be used together");
  if (batchOnly && !line.batch) usageError("--print, --output and --notes need --rin or --rin-file");
  if (line.batch && line.databaseText.empty()) usageError("--rin and --rin-file need a DATABASE directory");
  return line;
}

std::string usageText() {
  return "usage: merlix [--drive X=DIR]... [--printer DEST] [DATABASE]\n"
         "       merlix [--drive X=DIR]... [--printer DEST] DATABASE --rin LIST\n"
         "              [--print | --output FILE] [--notes | --no-notes]\n"
         "       merlix [--drive X=DIR]... [--printer DEST] DATABASE --rin-file FILE\n"
         "              [--print | --output FILE] [--notes | --no-notes]\n"
         "       merlix --help | --version\n"
         "\n"
         "Writes research worksheets from a Personal Ancestral File 2.x database (the directory\n"
         "holding NAME2.DAT, INDIV2.DAT, MARR2.DAT and NOTES2.DAT). The database is only read.\n"
         "\n"
         "Without --rin or --rin-file the full-screen menus start, at the output menu when\n"
         "DATABASE is given. DATABASE may be a DOS path such as C:\\PAF\\DATA; the arguments\n"
         "that are not options are joined by blanks and read without regard to case.\n"
         "\n"
         "Options:\n"
         "  --drive X=DIR     let drive letter X: stand for the host directory DIR\n"
         "                    (C: is the home directory unless mapped otherwise)\n"
         "  --printer DEST    the printer: a print queue or a device or file path\n"
         "                    (default: the system's default printer)\n"
         "  --rin LIST        write the worksheets of these RINs, in this order (12,7,12)\n"
         "  --rin-file FILE   write the worksheets of the RINs listed in FILE (numbers\n"
         "                    separated by blanks, commas or line ends)\n"
         "  --output FILE     append the worksheets to FILE (lines end in CR LF);\n"
         "                    \"-\", or neither --output nor --print: standard output\n"
         "  --print           print the worksheets with the printer settings of the\n"
         "                    database's MERLIX.CFG\n"
         "  --notes           end every worksheet with the individual's notes\n"
         "  --no-notes        leave the notes out (default: as MERLIX.CFG says, else on)\n"
         "  --help            show this text\n"
         "  --version         show the version\n"
         "Options may also be written --option=value.\n"
         "\n"
         "A RIN outside 1 to the highest RIN, or of a deleted individual, is reported on\n"
         "standard error and skipped.\n"
         "\n"
         "Exit status: 0 when every worksheet was written; 1 when a RIN was skipped or an\n"
         "error occurred (reported as \"merlix: error N: ...\"); 2 for a wrong command line.\n";
}

}  // namespace merlix
