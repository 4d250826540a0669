#pragma once
// The name and place texts of an individual as GEDCOM values: the texts of NAME2.DAT with
// blanks removed at both ends, an empty text being no text at all.
#include <string>

#include "database/database.h"
#include "database/records.h"

namespace merlix {

struct GedcomName {
  std::string line;     // the NAME value: "Given Names /Surname/ Title", "/Surname/", "//"
  std::string given;    // GIVN; empty when there is no given name
  std::string surname;  // SURN
  std::string title;    // NSFX
};

// The texts are code page 437 bytes; gedcomText makes values of them.
GedcomName gedcomName(const Database& database, const IndividualRecord& record);
// The four place parts joined by ", ", an absent part as an empty text between its commas,
// absent parts at the end dropped; empty when all four are absent.
std::string gedcomPlace(const Database& database, const EventEntry& entry);
// The ID up to a zero byte, blanks removed at both ends.
std::string gedcomReference(const IndividualRecord& record);

}  // namespace merlix
