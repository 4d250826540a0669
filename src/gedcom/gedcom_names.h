#pragma once
// The name and place texts of an individual as GEDCOM values: the texts of NAME2.DAT with
// blanks removed at both ends, an empty text being no text at all. Each text is looked up and
// converted once per file: a GedcomNames table keeps it by name record number.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/database.h"
#include "database/records.h"
#include "gedcom/gedcom_lines.h"

namespace merlix {

struct GedcomNameSpan {
  std::uint32_t offset = 0;  // in GedcomNames::values
  std::uint32_t size = 0;
  bool known = false;
  bool slash = false;  // the value holds a '/'
};

struct GedcomNames {
  const Database* database = nullptr;
  std::string values;                 // every text looked up, as GEDCOM values, one after another
  std::vector<GedcomNameSpan> spans;  // by name record number
};

GedcomNames gedcomNames(const Database& database);
// The text of name record `number` as a GEDCOM value (empty for 0 or a blank text). The view
// lasts until the next look-up.
std::string_view gedcomNameValue(GedcomNames& names, std::int32_t number);

// The lines of an individual's name: NAME ("Given Names /Surname/ Title", "/Surname/" or "//",
// a '/' inside a given name or surname written as a blank, a title holding one left out), then
// GIVN, SURN and NSFX for the pieces present.
void writeGedcomName(OutputBuffer& out, GedcomNames& names, const IndividualRecord& record);
// The four place parts of an event, each looked up once; count leaves out the absent parts at
// the end (0: no place).
struct GedcomPlace {
  std::array<GedcomNameSpan, 4> parts{};
  std::size_t count = 0;
};
GedcomPlace gedcomPlace(GedcomNames& names, const EventEntry& entry);
// True when one of the four place parts has a text.
bool hasGedcomPlace(GedcomNames& names, const EventEntry& entry);
// `head` ("2 PLAC") with the four place positions joined by ", ", an absent part as an empty
// text ("Ashgrove, , Ohio, USA", ", , Utah, USA"), the line's trailing blanks removed
// ("Harlan, Lancaster, Pennsylvania,"); nothing when all four are absent.
void writeGedcomPlace(OutputBuffer& out, const GedcomNames& names, std::string_view head, const GedcomPlace& place);
// The bytes of the four place texts together.
std::size_t gedcomPlaceBytes(const GedcomPlace& place);
// The line writeGedcomPlace writes with head "2 PLAC", put at `to` (nothing for no place): its
// end. For a place of at most 240 bytes (gedcomPlaceBytes), whose line is never cut; up to 16
// bytes after the end may be written too.
char* putGedcomPlaceLine(char* to, const GedcomNames& names, const GedcomPlace& place);
// The name and place links of a record that are negative: they name no record, and their
// texts are left out.
std::size_t negativeNameLinks(const EventEntry& entry);
std::size_t negativeNameLinks(const IndividualRecord& record);
// The ID up to a zero byte, blanks removed at both ends (code page 437): a view of the record's.
std::string_view gedcomReference(const IndividualRecord& record);

}  // namespace merlix
