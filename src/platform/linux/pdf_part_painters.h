#pragma once
// A few parts of a spooled PDF drawn side by side on threads of their own while the run goes
// on: each part is given with the pages of its worksheets (copies) and the file to draw them
// into, is drawn whole there on a side thread, and is taken back in the order given, drawn or
// with the failure that stopped it. A small pool of the spool's own; with no thread started
// (running() false) the spool draws its parts itself.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/paper_size.h"
#include "platform/printed_pages.h"

namespace merlix {

struct PaintedPart {
  std::string path;
  int slot = 0;  // its slot of the spool directory, for the signal handlers
  std::vector<PrintedPage> pages;
  std::size_t pageCount = 0;  // PDF pages
  bool done = false;
  std::exception_ptr failure;
};

class PdfPartPainters {
 public:
  // Starts up to threads side threads (as many as start).
  PdfPartPainters(unsigned threads, std::optional<PaperSize> paper);
  ~PdfPartPainters();  // the parts being drawn are finished, the rest left undrawn
  PdfPartPainters(const PdfPartPainters&) = delete;
  PdfPartPainters& operator=(const PdfPartPainters&) = delete;

  bool running() const { return !threads_.empty(); }
  std::size_t given() const { return order_.size(); }  // not yet taken back
  void give(std::unique_ptr<PaintedPart> part);
  // The part given first of those not yet taken back, once it is drawn (or failed).
  std::unique_ptr<PaintedPart> takeOldest();

 private:
  void work();

  std::optional<PaperSize> paper_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<PaintedPart*> waiting_;                // given, not yet started
  std::deque<std::unique_ptr<PaintedPart>> order_;  // given, not yet taken back
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace merlix
