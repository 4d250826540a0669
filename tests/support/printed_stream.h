#pragma once
// The sheets of one printed worksheet read back from the bytes the printer received, to hold
// against the sheets the output layer builds itself. Bytes cannot always say what they were:
// this reader knows where the layer sends its codes and takes only those as codes. The
// compressed-on codes follow the title line's empty line (the first empty line after the top
// margin), the compressed-off codes come at the start of the closing form-feed line's line, a
// form feed at the start of a line followed by CR LF is a page break, and every other byte but
// a CR LF pair is a character. A data byte 12 alone on a line, or a CR LF pair in the data,
// would be taken for a page break or a line end: fixtures avoid them.
#include <string_view>

#include "platform/printed_pages.h"
#include "worksheet/worksheet_settings.h"

namespace merlix::testing {

// Appends the sheets of one worksheet (the bytes of one printer job) printed with the settings.
// With compressed print on, the pitch switches where the codes go, even when there are none.
void appendPrintedStream(PrintedPages& pages, std::string_view job, const PrinterSettings& settings);

}  // namespace merlix::testing
