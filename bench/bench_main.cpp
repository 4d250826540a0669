// The benchmarks, then the table of each case against its baseline.
#include <benchmark/benchmark.h>

#include <iostream>

#include "bench_support.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  merlix::bench::printRatios(std::cout);
  benchmark::Shutdown();
  return 0;
}
