#pragma once
// --rin-list-out: a selection written as a RIN list file, one RIN a line with CR LF, the form
// the menus' File input reads. The file is replaced whole, never one of the database files.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "database/database.h"
#include "platform/file_system.h"

namespace merlix {

// path is a host path. Fails with error 70
// when path names one of the database's files (nothing is created then) and with the file
// system's error number when the list cannot be written; the old file is then left as it was.
// A RIN with a text in typed (by its place) is written as that text: one typed beyond the
// 32-bit range stays as it was typed.
void writeRinListFile(FileSystem& files, const std::string& path, const std::vector<std::int32_t>& rins,
                      const Database& database, const std::map<std::size_t, std::string>& typed = {});

}  // namespace merlix
