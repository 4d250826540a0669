#include "platform/present_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace merlix {

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

void makePagesPresent(void* start, std::size_t length) noexcept {
  // madvise takes whole pages; a part page at either end comes at its first touch.
  constexpr std::uintptr_t kPage = 4096;
  const auto from = (reinterpret_cast<std::uintptr_t>(start) + kPage - 1) & ~(kPage - 1);
  const auto to = (reinterpret_cast<std::uintptr_t>(start) + length) & ~(kPage - 1);
  // A kernel without MADV_POPULATE_WRITE refuses it (EINVAL): the pages then come as touched.
  if (to > from) (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

}  // namespace merlix
