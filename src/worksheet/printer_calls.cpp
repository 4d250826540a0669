/*
 * Logs a printer call, noting its start offset before its bytes are appended.
 */
#include "worksheet/printer_calls.h"

namespace merlix {

void RecordingPrinter::keep(PrinterCall::Kind kind, std::string_view bytes) {
  into->calls.push_back({kind, into->bytes.size(), bytes.size()});
  into->bytes.append(bytes);
}

}  // namespace merlix
