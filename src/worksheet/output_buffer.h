#pragma once
// The bytes of a worksheet on their way to the printer, the output file or a stream: held
// here and handed to the device in blocks, not a write for every line and character. The
// output layer sends a block once kOutputBlock bytes are held and whatever is left at the end
// of the output (on the printer also at every block of lines, see worksheet_output.cpp).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace merlix {

constexpr std::size_t kOutputBlock = 64 * 1024;

struct OutputBuffer {
  std::string bytes;                           // not sent yet
  std::function<void(std::string_view)> send;  // hands bytes to the device; throws on failure
};

// Adds bytes; a full block goes to the device at once.
void bufferBytes(OutputBuffer& buffer, std::string_view bytes);
// Hands every byte held to the device. They leave the buffer whether that succeeds or fails,
// so after a failure none of them is sent again by a later flush.
void flushBuffer(OutputBuffer& buffer);

}  // namespace merlix
