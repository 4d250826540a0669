#pragma once
// Drawn pages as PDF with the cairo library of the system, loaded by its file name on first
// use; the name is a parameter for the tests of a missing library.
#include <string>

#include "platform/drawn_pages.h"

namespace merlix {

std::string cairoDrawnPdf(const char* cairoLibrary, const DrawnDocument& document, const PaperSize& paper);

}  // namespace merlix
