#pragma once
// The in-memory yardstick for one worksheet: the four files read beforehand, and the worksheet's
// file bytes produced from them with no file access at all. It decodes the records it needs
// from the images and formats the same lines as the worksheet writer does for the File target
// (the benchmark checks that the bytes are the same), so the difference to the real worksheet
// is what reading the records costs.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace merlix::bench {

struct DatabaseImage {
  std::vector<std::uint8_t> name, individual, marriage, notes;
  std::int32_t individualCount = 0;
  std::int32_t marriageCount = 0;
};

// Reads the four files of directory (ending in '/') whole.
DatabaseImage readDatabaseImage(const std::string& directory);

// The bytes the File target receives for the worksheet of rin (a record that is not deleted).
std::string memoryWorksheet(const DatabaseImage& image, std::int32_t rin, const Clock& clock, bool printNotes);

}  // namespace merlix::bench
