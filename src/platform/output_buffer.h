#pragma once
// The bytes of a worksheet on their way to the printer, the output file or a stream: kept
// here and handed to the device in blocks, not a write for every line and character. The
// buffer sends a block as soon as it holds kOutputBlock bytes; the output layer flushes what
// is left at the end of the output (and on the printer at every block of lines, see
// worksheet_output.cpp).
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/short_text.h"

namespace merlix {

constexpr std::size_t kOutputBlock = std::size_t{64} * 1024;

struct OutputBuffer {
  std::function<void(std::string_view)> send;  // hands bytes to the device; throws on failure
  std::unique_ptr<char[]> block;               // kOutputBlock bytes, from the first byte on
  std::size_t used = 0;                        // bytes of block not sent yet
};

void bufferBytesSlowly(OutputBuffer& buffer, std::string_view bytes);

// Adds bytes; a full block goes to the device at once (a whole block of the bytes themselves
// without a copy). Inline: a worksheet adds its bytes a line at a time.
inline void bufferBytes(OutputBuffer& buffer, std::string_view bytes) {
  if (buffer.block && bytes.size() < kOutputBlock - buffer.used) {
    copyShort(buffer.block.get() + buffer.used, bytes.data(), bytes.size());  // copies nothing of an empty view
    buffer.used += bytes.size();
    return;
  }
  bufferBytesSlowly(buffer, bytes);
}

// bufferBytes of bytes and then a CR LF, with one test for room.
inline void bufferLine(OutputBuffer& buffer, std::string_view bytes) {
  if (buffer.block && bytes.size() + 2 < kOutputBlock - buffer.used) {
    char* to = buffer.block.get() + buffer.used;
    copyShort(to, bytes.data(), bytes.size());
    to[bytes.size()] = '\r';
    to[bytes.size() + 1] = '\n';
    buffer.used += bytes.size() + 2;
    return;
  }
  bufferBytesSlowly(buffer, bytes);
  bufferBytesSlowly(buffer, "\r\n");
}

// Hands every byte buffered to the device. They leave the buffer whether that succeeds or fails,
// so after a failure none of them is sent again by a later flush.
void flushBuffer(OutputBuffer& buffer);
// Drops the bytes buffered without sending them.
inline void clearBuffer(OutputBuffer& buffer) { buffer.used = 0; }

}  // namespace merlix
