#pragma once
// --gedcom FILE: the batch selection (everyone when none is given) written as one GEDCOM file.
// FILE "-" is standard output; any other FILE passes the destination guard, must be a regular
// file or a new name, and is replaced whole (written beside it, then renamed into place), so
// that it holds either its old content or the complete new file.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "database/database.h"
#include "platform/file_system.h"
#include "shell/command_line.h"

namespace merlix {

// rins and notNumbers are the batch selection (notNumbers: the RIN list items that are no
// numbers, by place); status is the selection's. A RIN skipped is named on standard error and
// makes the status 1; the count of links left out goes there in one line. Returns the status.
int runGedcomExport(const CommandLine& commandLine, FileSystem& files, const Database& database,
                    const std::vector<std::int32_t>& rins, const std::map<std::size_t, std::string>& notNumbers,
                    int status, const std::map<std::size_t, std::string>& typedRins = {});

// "merlix: 3 links that name no record were left out."
std::string leftOutLinksMessage(std::size_t links);

}  // namespace merlix
