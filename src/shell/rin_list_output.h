#pragma once
// --rin-list-out: a selection written as a RIN list file, one RIN a line with CR LF, the form
// the menus' File input reads. The file is replaced whole, never one of the database files.
#include <cstdint>
#include <string>
#include <vector>

namespace merlix {

// path is a host path; databaseDirectory the database's host directory. Fails with error 70
// when path names one of the database's files (nothing is created then) and with the file
// system's error number when the list cannot be written; the old file is then left as it was.
void writeRinListFile(const std::string& path, const std::vector<std::int32_t>& rins,
                      const std::string& databaseDirectory);

}  // namespace merlix
