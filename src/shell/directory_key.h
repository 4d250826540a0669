#pragma once
// What names a database directory for settings kept in the run: its identity (device and
// inode), so that every spelling of its path (through a link, with "./", in another case the
// system matched) finds the same settings; the path itself when the directory cannot be
// identified.
#include <string>

#include "platform/file_system.h"

namespace merlix {

std::string directoryKey(const FileSystem& files, const std::string& directory);

}  // namespace merlix
