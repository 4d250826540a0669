#pragma once
// The PDF document made with the cairo library of the system, loaded by its file name on first
// use. The library name is a parameter for the tests of a missing library. A part is a document
// drawn into a file, or into memory, a few sheets at a time, complete once finished.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/paper_size.h"
#include "platform/printed_pages.h"

namespace merlix {

inline constexpr const char* kCairoLibrary = "libcairo.so.2";

std::string cairoPdfDocument(const char* cairoLibrary, std::span<const PrintedPage> pages, std::string_view title,
                             const std::optional<PaperSize>& paper = std::nullopt);

struct CairoPdfPart;
struct CairoPartClose {
  void operator()(CairoPdfPart* part) const;
};
std::unique_ptr<CairoPdfPart, CairoPartClose> openCairoPart(const char* cairoLibrary, const std::string& path,
                                                            const std::optional<PaperSize>& paper);
// Told of each stretch of a part's bytes before memory keeps it; what it throws ends the
// drawing and comes out of the call that drew or finished the part.
using PartRoom = std::function<void(std::size_t bytes)>;
// A part drawn into memory. painter is the side thread that draws it, from 1 to
// kMostPartPainters, 0 for any other: each of them draws with fonts of its own, so that parts
// drawn side by side do not wait for each other at the font's lock. The bytes are the same.
inline constexpr unsigned kMostPartPainters = 4;
std::unique_ptr<CairoPdfPart, CairoPartClose> openCairoPartInMemory(const char* cairoLibrary,
                                                                    const std::optional<PaperSize>& paper,
                                                                    PartRoom room = {}, unsigned painter = 0);
void drawOnPart(CairoPdfPart& part, std::span<const PrintedPage> pages);
// Ends the file's document; nothing more can be drawn on the part.
void finishCairoPart(CairoPdfPart& part);
// Ends the document of a part drawn into memory and gives its bytes.
std::string finishCairoPartInMemory(CairoPdfPart& part);
// The pages as a part of their own, in memory.
std::string cairoPartBytes(const char* cairoLibrary, std::span<const PrintedPage> pages,
                           const std::optional<PaperSize>& paper, PartRoom room = {}, unsigned painter = 0);

}  // namespace merlix
