#pragma once
// The PDF document made with the cairo library of the system, loaded by its file name on first
// use. The library name is a parameter for the tests of a missing library.
#include <span>
#include <string>
#include <string_view>

#include "platform/printed_pages.h"

namespace merlix {

inline constexpr const char* kCairoLibrary = "libcairo.so.2";

std::string cairoPdfDocument(const char* cairoLibrary, std::span<const PrintedPage> pages, std::string_view title);

}  // namespace merlix
