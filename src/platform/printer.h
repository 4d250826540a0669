#pragma once
// The printer as a byte sink. One worksheet is one job: startJob, writes, finishJob. Failures
// throw MerlixError with 24 (not answering) or 27 (out of paper), or another number; each call
// can simply be made again after a failure, and it then resumes where it failed, so a retried
// piece of output is never printed twice.
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace merlix {

class Printer {
 public:
  virtual ~Printer() = default;
  // Begins a worksheet; a printer that is not ready fails here.
  virtual void startJob(std::string_view title) = 0;
  // Sends bytes from offset done on, advancing done past every byte the printer took.
  virtual void write(std::string_view bytes, std::size_t& done) = 0;
  // Ends the worksheet (a spooler submits the job here).
  virtual void finishJob() = 0;
};

// A printer for tests: keeps every byte and job title, and fails on request.
class MemoryPrinter : public Printer {
 public:
  std::string bytes;
  std::deque<std::string> titles;
  int jobsFinished = 0;
  // Each entry makes one write call fail with that error number after taking
  // acceptBeforeFailure bytes; an entry of 0 lets that call through.
  std::deque<int> writeFailures;
  std::size_t acceptBeforeFailure = 0;
  std::deque<int> startFailures;  // likewise for startJob

  void startJob(std::string_view title) override;
  void write(std::string_view bytes, std::size_t& done) override;
  void finishJob() override { ++jobsFinished; }
};

// Opens the printer a --printer destination names. An empty destination is the system's
// default printer.
std::unique_ptr<Printer> openPrinter(const std::string& destination);
// The host path that printer opens for writing when the destination is a file or a device;
// nullopt for a print queue and the system's default printer. The shell holds it against the
// database before every printed worksheet.
std::optional<std::string> printerFilePath(const std::string& destination);

}  // namespace merlix
