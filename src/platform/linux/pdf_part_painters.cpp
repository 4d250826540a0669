#include "platform/linux/pdf_part_painters.h"

#include <system_error>
#include <utility>

#include "platform/linux/pdf_document.h"
#include "platform/side_thread.h"

namespace merlix {

PdfPartPainters::PdfPartPainters(unsigned threads, std::optional<PaperSize> paper) : paper_(paper) {
  // Room first: a thread started and then not stored would end the program when it is dropped.
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) {
    try {
      threads_.push_back(startSideThread([this] { work(); }));
    } catch (const std::system_error&) {
      break;  // drawn on the threads there are; with none, by the spool itself
    }
  }
}

PdfPartPainters::~PdfPartPainters() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void PdfPartPainters::give(std::unique_ptr<PaintedPart> part) {
  {
    const std::lock_guard lock(mutex_);
    waiting_.push_back(part.get());
    order_.push_back(std::move(part));
  }
  changed_.notify_all();
}

std::unique_ptr<PaintedPart> PdfPartPainters::takeOldest() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return order_.front()->done; });
  std::unique_ptr<PaintedPart> part = std::move(order_.front());
  order_.pop_front();
  return part;
}

void PdfPartPainters::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) return;
    PaintedPart& part = *waiting_.front();
    waiting_.pop_front();
    lock.unlock();
    try {
      auto drawn = openCairoPart(kCairoLibrary, part.path, paper_);
      drawOnPart(*drawn, part.pages);
      finishCairoPart(*drawn);
    } catch (...) {  // every failure alike: handed back with the part, raised where it is taken
      part.failure = std::current_exception();
    }
    part.pages = {};
    lock.lock();
    part.done = true;
    changed_.notify_all();
  }
}

}  // namespace merlix
