#pragma once
// The one settings record of a run: where worksheets go, the printer setup and the output
// file. The shell owns the values; the worksheet and its output layer read them. What the
// database holds (its counts, its directory) the Database answers.
#include <array>
#include <cstdint>
#include <string>

namespace merlix {

enum class OutputTarget : std::int16_t { None = 0, Screen = 1, Printer = 2, File = 3 };

// The fields MERLIX.CFG stores.
struct PrinterSettings {
  bool compressed = false;
  bool printNotes = true;
  std::array<std::uint8_t, 5> compressedOnCodes{15, 255, 255, 255, 255};
  std::array<std::uint8_t, 5> compressedOffCodes{18, 255, 255, 255, 255};
  std::int16_t compressedOnCount = 1;  // 0..5
  std::int16_t compressedOffCount = 1;
  std::int16_t topMargin = 6;
  std::int16_t bottomMargin = 6;
  std::int16_t leftMargin = 0;
  std::int16_t rightMargin = 0;
  std::int16_t paperHeight = 66;
  std::int16_t paperWidth = 80;
  bool operator==(const PrinterSettings&) const = default;
};

struct WorksheetSettings {
  OutputTarget outputTarget = OutputTarget::None;
  PrinterSettings printer;
  // The output file as chosen (upper-cased; empty until chosen) and the host path it names.
  std::string outputFileName;
  std::string outputFilePath;
};

}  // namespace merlix
