#include "platform/output_buffer.h"

#include <algorithm>

namespace merlix {

void bufferBytesSlowly(OutputBuffer& buffer, std::string_view bytes) {
  if (!buffer.block) buffer.block = std::make_unique_for_overwrite<char[]>(kOutputBlock);
  // Whole blocks go out as they fill; the rest waits for more.
  while (!bytes.empty()) {
    if (buffer.used == 0 && bytes.size() >= kOutputBlock) {
      // A whole block of the bytes themselves goes out as it is, without a copy.
      const std::string_view whole = bytes.substr(0, kOutputBlock);
      bytes.remove_prefix(kOutputBlock);
      buffer.send(whole);
      continue;
    }
    const std::size_t now = std::min(bytes.size(), kOutputBlock - buffer.used);
    std::memcpy(buffer.block.get() + buffer.used, bytes.data(), now);
    buffer.used += now;
    bytes.remove_prefix(now);
    if (buffer.used == kOutputBlock) flushBuffer(buffer);
  }
}

void flushBuffer(OutputBuffer& buffer) {
  if (buffer.used == 0) return;
  const std::size_t used = buffer.used;
  buffer.used = 0;
  buffer.send(std::string_view(buffer.block.get(), used));
}

}  // namespace merlix
