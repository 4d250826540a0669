#pragma once
// What a GEDCOM file holds, in one line for the NOTE of its header, as the selection was given:
// "Every individual of the PAF 2.x database in PAF", "RINs 12, 30-40 of the PAF 2.x database in
// PAF", "Ancestors of RIN 1 (Edmund Josiah THORNBURY), 5 generations, of the PAF 2.x database
// in PAF". A reader of the file sees where it came from without the command that made it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "database/database.h"
#include "shell/command_line.h"

namespace merlix {

// The name of the database directory, without the path before it.
std::string databaseDirectoryName(const Database& database);

// In UTF-8; the names of the individuals as the screen shows them.
std::string gedcomContentNote(const CommandLine& commandLine, const Database& database);

// "12, 30-40, 7": runs of consecutive RINs as ranges, in the order given; "..." ends a list
// whose text would pass `most` bytes.
std::string rinRangesText(std::span<const std::int32_t> rins, std::size_t most);

}  // namespace merlix
