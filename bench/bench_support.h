#pragma once
// What the benchmarks share: one generated database for the whole run in a scratch directory
// that goes at the end, and the pairing of every case with its baseline. A case and its
// baseline run alternately, one after the other in every iteration, so that the machine's
// load falls on both alike; the medians of the two and their ratio are reported as counters
// and again in a table once all cases have run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "benchdb/bench_database.h"
#include "database/database.h"

namespace merlix::bench {

constexpr std::uint64_t kSeed = 1;

struct BenchFiles {
  std::string dir;    // the database directory, ending in '/'
  std::string typed;  // the same as a user types it on the command line
  benchdb::BenchDatabase facts;
  Database database;  // the handle the program would make of it, counts read
};

// The 32,767-individual database, written on first use.
const BenchFiles& benchDatabase();
// A path in the run's scratch directory (outside the database directory).
std::string scratchPath(const std::string& name);

struct Pair {
  std::string title;    // the case in the closing table
  std::string against;  // what its baseline does
  double goal = 0;      // the ratio the case should reach; 0 for none
  // Run untimed before each iteration, which runs the case and then the baseline (removing
  // the outputs of the iteration before, say).
  std::function<void()> prepare = [] {};
  std::function<void()> runCase;
  std::function<void()> runBaseline;
};

// The benchmark loop of a pair: the case's time is the benchmark's time.
void runPair(benchmark::State& state, const Pair& pair);

// The least a run over the database must do, the baseline of the cases that write a file: read
// the four database files whole (each with one open, as few reads as buffer allows and one
// close), and write `bytes` bytes to path in 64 KiB blocks.
void readDatabaseOnce(const std::string& dir, std::vector<char>& buffer);
void writeInBlocks(const std::string& path, std::int64_t bytes);
// The size of the file at path; 0 when there is none.
std::int64_t fileSize(const std::string& path);

// The closing table of every pair that ran.
void printRatios(std::ostream& out);

}  // namespace merlix::bench
