// A long batch run printed into one PDF file, against the same run printed as the raw stream
// to a printer file, in the same process: the ratio is what the PDF costs, its drawing and its
// rewrites (after every worksheet while the document is small, then as it grows by a quarter).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "builder/paf_builder.h"
#include "platform/linux/linux_file_system.h"
#include "shell/batch.h"
#include "shell/command_line.h"

namespace {

// Individuals of one page each, in families of eight children.
std::string familyDescription(int persons) {
  std::string text;
  for (int rin = 1; rin <= persons; ++rin) {
    text += "person " + std::to_string(rin) + "\n name Given" + std::to_string(rin) + " Middle /Surname" +
            std::to_string(rin % 37) + "/\n sex " + (rin % 2 ? "M" : "F") +
            "\n birth 12 JAN 1890 @ Boston, Suffolk, Massachusetts, USA\n death 1950 @ Quincy, Norfolk\n";
  }
  int family = 1;
  for (int husband = 1; husband + 9 <= persons; husband += 10) {
    text += "family " + std::to_string(family++) + "\n husband " + std::to_string(husband) + "\n wife " +
            std::to_string(husband + 1) + "\n marriage 1915 @ Boston\n children";
    for (int child = husband + 2; child < husband + 10; ++child) text += " " + std::to_string(child);
    text += "\n";
  }
  return text;
}

double secondsOfBatch(const merlix::CommandLine& base, const std::string& printer, merlix::FileSystem& files) {
  merlix::CommandLine line = base;
  line.printer = printer;
  line.pdfFile = printer.starts_with("pdf:") ? printer.substr(4) : std::string();
  const auto start = std::chrono::steady_clock::now();
  const int status = merlix::runBatch(line, files);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (status != 0) throw std::runtime_error("the batch run failed");
  return took.count();
}

void BM_BatchIntoPdfAgainstRawPrinting(benchmark::State& state) {
  const int worksheets = static_cast<int>(state.range(0));
  const std::string dir = pafbuild::buildTemporaryDatabase(familyDescription(worksheets));
  merlix::LinuxFileSystem files;
  merlix::CommandLine line;
  line.drives = merlix::defaultDriveMap();
  line.databaseText = dir;
  line.batch = true;
  line.print = true;
  line.notes = false;
  line.rins.clear();
  for (int rin = 1; rin <= worksheets; ++rin) line.rins.push_back(rin);

  double pdfTime = 0;
  double rawTime = 0;
  for (auto _ : state) {
    pdfTime += secondsOfBatch(line, "pdf:" + dir + "run.pdf", files);
    rawTime += secondsOfBatch(line, dir + "run.prn", files);
    std::filesystem::remove(dir + "run.prn");
  }
  state.counters["pdf_over_raw"] = pdfTime / rawTime;
  state.counters["pdf_ms_per_worksheet"] = pdfTime * 1000 / static_cast<double>(state.iterations()) / worksheets;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BatchIntoPdfAgainstRawPrinting)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
