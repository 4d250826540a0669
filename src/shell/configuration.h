#pragma once
// MERLIX.CFG in the database directory: the printer settings of that database, 12 text lines.
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "worksheet/worksheet_settings.h"

namespace merlix {

constexpr const char* kConfigurationFile = "MERLIX.CFG";

// Whether a cut-short file may be deleted: the menus delete it, a batch run changes nothing
// in the database directory and leaves it as it is.
enum class ShortConfiguration { Delete, Keep };

// directory is the host directory ending in '/'; a file spelt in another case is the one
// used. A missing file leaves the settings as they are; a file of fewer than 12 lines leaves
// them too, and is deleted or kept as short says. Gives the host path of such a short file,
// nullopt otherwise.
// listed: the directory as listed already for the run; null: it is listed here.
std::optional<std::string> loadConfiguration(FileSystem& files, const std::string& directory, PrinterSettings& settings,
                                             ShortConfiguration shortFile = ShortConfiguration::Delete,
                                             const std::vector<DirectoryEntry>* listed = nullptr);
// Writes the 12 lines, replacing any earlier file, and gives the host path written; failures
// throw MerlixError.
std::string saveConfiguration(FileSystem& files, const std::string& directory, const PrinterSettings& settings);

// The file's bytes for the given settings, and the settings a file's bytes give when laid over
// the given ones; the two operations above are these plus the file system.
std::string configurationText(const PrinterSettings& settings);
void parseConfiguration(const std::string& text, PrinterSettings& settings);

}  // namespace merlix
