/*
 * Records the printer's titles and bytes, but first takes one entry off the matching failure queue
 * per call, so scripted failures strike in order.
 */
#include "support/memory_printer.h"

#include <algorithm>

#include "platform/error.h"

namespace merlix {

void MemoryPrinter::startJob(std::string_view title) {
  if (!startFailures.empty()) {
    int number = startFailures.front();
    startFailures.pop_front();
    if (number != 0) fail(number, startFailureDetail);
  }
  titles.emplace_back(title);
}

void MemoryPrinter::write(std::string_view piece, std::size_t& done) {
  ++writeCalls;
  if (!writeFailures.empty()) {
    int number = writeFailures.front();
    writeFailures.pop_front();
    if (number != 0) {
      // With 10 bytes, done at 4 and a limit of 3, three are kept and done is 7 before fail runs.
      std::size_t take = std::min(acceptBeforeFailure, piece.size() - done);
      bytes.append(piece.substr(done, take));
      done += take;
      fail(number, "printer failed");
    }
  }
  bytes.append(piece.substr(done));
  done = piece.size();
}

}  // namespace merlix
