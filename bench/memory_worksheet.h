#pragma once
// The in-memory yardstick for one worksheet: the four files read beforehand, and the worksheet's
// file bytes produced from them with no file access at all, as leanly as it can be done: the
// fields read where they lie in the images, the name texts from a table made beforehand
// (trimmed, surnames in capitals), every line built once at the end of the output. It writes
// the same lines as the worksheet writer does for the File target (the benchmark checks that
// the bytes are the same), so the program can be held to it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace merlix::bench {

struct DatabaseImage {
  std::vector<std::uint8_t> name, individual, marriage, notes;  // each with a zero slot past its end
  std::int32_t individualCount = 0;
  std::int32_t marriageCount = 0;
  std::vector<std::string> texts;                 // of each name number: the text, then in capitals
  std::vector<std::string_view> names, surnames;  // into texts, by name number
};

// Reads the four files of directory (ending in '/') whole.
DatabaseImage readDatabaseImage(const std::string& directory);

// The bytes the File target receives for the worksheet of rin (a record that is not deleted),
// in out (its room kept from one worksheet to the next).
void memoryWorksheet(const DatabaseImage& image, std::int32_t rin, const Clock& clock, bool printNotes,
                     std::string& out);

}  // namespace merlix::bench
