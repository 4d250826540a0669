#pragma once
// --rin-list-out: a selection written as a RIN list file, one RIN a line with CR LF, the form
// the menus' File input reads. --index: the selection as a list to read, one line for each
// individual that gets a worksheet, in their order. Each file is replaced whole, never one of
// the database files.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "database/database.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "shell/command_line.h"

namespace merlix {

// path is a host path. Fails with error 70
// when path names one of the database's files (nothing is created then) and with the file
// system's error number when the list cannot be written; the old file is then left as it was.
// A RIN with a text in typed (by its place) is written as that text: one typed beyond the
// 32-bit range stays as it was typed.
void writeRinListFile(FileSystem& files, const std::string& path, const std::vector<std::int32_t>& rins,
                      const Database& database, const std::map<std::size_t, std::string>& typed = {});

// The index of a selection: "Ahnentafel 6, generation 3, RIN 14: NAME" for the ancestors and
// the end of line, "1.2.1, generation 3, RIN 14: NAME" (the d'Aboville number) for the
// descendants, "RIN 14: NAME" for --rin and --rin-file; each line ends in LF, the names in
// encoding. rins is the run's selection (the walk is made again for its numbers); a RIN that
// gets no worksheet (out of range, deleted) has no line.
std::string indexText(const CommandLine& commandLine, const Database& database, const std::vector<std::int32_t>& rins,
                      TextEncoding encoding);

// indexText into path, as writeRinListFile writes its list.
void writeIndexFile(FileSystem& files, const std::string& path, const std::string& text, const Database& database);

}  // namespace merlix
