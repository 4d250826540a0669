#include "worksheet/output_buffer.h"

namespace merlix {

void bufferBytes(OutputBuffer& buffer, std::string_view bytes) {
  buffer.bytes.append(bytes);
  if (buffer.bytes.size() >= kOutputBlock) flushBuffer(buffer);
}

void flushBuffer(OutputBuffer& buffer) {
  if (buffer.bytes.empty()) return;
  try {
    buffer.send(buffer.bytes);
  } catch (...) {
    buffer.bytes.clear();
    throw;
  }
  buffer.bytes.clear();  // its capacity stays for the next block
}

}  // namespace merlix
