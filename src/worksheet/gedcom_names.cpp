/*
 * Turns the name numbers and ID bytes of a record into trimmed texts. Each number passes through
 * nameText, so the joining code needs to test for an empty text only. Slashes are replaced in the
 * assembled NAME line alone; the separate given, surname and title fields keep theirs.
 */
#include "worksheet/gedcom_names.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "database/names.h"

namespace merlix {
namespace {

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Number 0 stands for no name and is not looked up; a name of blanks alone comes out just as
// empty.
std::string nameText(const Database& database, std::int32_t number) {
  return number == 0 ? std::string() : trimmed(lookUpName(database, number));
}

// In the NAME line a '/' would end or start the surname.
std::string withoutSlashes(std::string text) {
  std::replace(text.begin(), text.end(), '/', ' ');
  return text;
}

}  // namespace

GedcomName gedcomName(const Database& database, const IndividualRecord& record) {
  GedcomName name;
  for (std::int32_t given : {record.given1, record.given2, record.given3}) {
    const std::string text = nameText(database, given);
    if (text.empty()) continue;
    if (!name.given.empty()) name.given += ' ';
    name.given += text;
  }
  name.surname = nameText(database, record.surname);
  name.title = nameText(database, record.title);
  // Without a given name a text after the surname would be read as one.
  name.line = name.given.empty() ? "/" + withoutSlashes(name.surname) + "/"
                                 : withoutSlashes(name.given) + " /" + withoutSlashes(name.surname) + "/";
  // Ann, Smith and Dr give "Ann /Smith/ Dr"; without Ann the line is "/Smith/" and Dr stays in the
  // title field.
  if (!name.given.empty() && !name.title.empty()) name.line += " " + withoutSlashes(name.title);
  return name;
}

std::string gedcomPlace(const Database& database, const EventEntry& entry) {
  const std::array<std::string, 4> parts{nameText(database, entry.place1), nameText(database, entry.place2),
                                         nameText(database, entry.place3), nameText(database, entry.place4)};
  // Drops only the empty parts at the end: "Provo", "", "Utah", "" leaves 3, written "Provo, ,
  // Utah".
  std::size_t count = parts.size();
  while (count > 0 && parts[count - 1].empty()) --count;
  std::string place;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) place += ", ";
    place += parts[i];
  }
  return place;
}

std::string gedcomReference(const IndividualRecord& record) {
  // An ID that fills the field has no zero byte; find then gives npos and substr takes it whole.
  const std::string_view id(record.idText.data(), record.idText.size());
  return trimmed(id.substr(0, id.find('\0')));
}

}  // namespace merlix
