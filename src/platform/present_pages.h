#pragma once
// Memory a run is about to fill whole (a database file read into memory at once) is given its
// pages in one go beforehand, rather than a page fault for each page as the bytes come in.
#include <cstddef>

namespace merlix {

// Makes the pages of the length bytes at start present and writable, where the system can do
// that in one call; otherwise leaves them to come at their first touch, as any memory does.
void makePagesPresent(void* start, std::size_t length) noexcept;

}  // namespace merlix
