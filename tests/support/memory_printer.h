#pragma once
// A printer for tests: keeps every byte and job title, and fails on request.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "platform/printer.h"

namespace merlix {

class MemoryPrinter : public Printer {
 public:
  std::string bytes;
  std::deque<std::string> titles;
  int jobsFinished = 0;
  int writeCalls = 0;  // every call of write, failed ones included
  // Each entry makes one write call fail with that error number after taking
  // acceptBeforeFailure bytes; an entry of 0 lets that call through.
  std::deque<int> writeFailures;
  std::size_t acceptBeforeFailure = 0;
  std::deque<int> startFailures;  // likewise for startJob
  std::string startFailureDetail = "printer not ready";
  std::string name;         // what destinationName gives
  bool holds = false;       // what buffersBytes gives
  bool keepsWhole = false;  // what keepsWholeJobsOnly gives

  void startJob(std::string_view title) override;
  void write(std::string_view bytes, std::size_t& done) override;
  void finishJob() override { ++jobsFinished; }
  std::string destinationName() const override { return name; }
  bool buffersBytes() const override { return holds; }
  bool keepsWholeJobsOnly() const override { return keepsWhole; }
};

}  // namespace merlix
