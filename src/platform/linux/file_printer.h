#pragma once
// A printer destination that is a plain file: each worksheet's printer bytes are appended, for
// tests and for people who print the file later.
#include <memory>
#include <string>

#include "platform/printer.h"

namespace merlix {

std::unique_ptr<Printer> openFilePrinter(std::string path);

}  // namespace merlix
