/*
 * Turns a parsed description into four binary files in memory and then writes them to a directory.
 * The name tree comes first, because persons and families store its record numbers. Persons
 * follow, then families, which write links back into the person records, then notes chains, raw
 * settings and headers. All record buffers grow on demand through one helper, so a pointer into a
 * buffer holds only until that buffer next grows.
 */
#include "builder/paf_builder.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "builder/description.h"
#include "builder/name_tree.h"

namespace pafbuild {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kIndividualLength = 92;
constexpr std::size_t kMarriageLength = 28;
constexpr std::size_t kNotesLength = 256;
constexpr std::size_t kNotesTextLength = 254;

// Stores the low 16 bits, low byte first: 258 gives 02 01 and -1 gives FF FF.
void putWord(std::uint8_t* at, int value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Grows the file with zero bytes when the record lies past its end, so skipped numbers read as
// all-zero records. Growth may move the buffer and invalidate earlier pointers into it.
std::uint8_t* slot(Bytes& file, int number, std::size_t length) {
  std::size_t offset = static_cast<std::size_t>(number) * length;
  if (file.size() < offset + length) file.resize(offset + length, 0);
  return file.data() + offset;
}

struct Numbers {
  const NameTree& tree;
  // An absent text gives 0. A present one must have been collected by dictionaryTexts, otherwise
  // at() throws std::out_of_range, so a new text field has to be added there too.
  int of(const std::optional<std::string>& text) const { return text ? tree.numbers.at(upperAscii(*text)) : 0; }
};

// Fills 12 bytes: the 4 date bytes, then four 2-byte place numbers.
void putEvent(std::uint8_t* at, const PlacedEvent& event, const Numbers& names) {
  std::copy(event.date.begin(), event.date.end(), at);
  for (std::size_t i = 0; i < 4; ++i) putWord(at + 4 + 2 * i, names.of(event.places[i]));
}

// The order matters because the tree keeps the first spelling of equal texts. Given names precede
// the surname, so a first person with given name "Smith" and surname "SMITH" leaves "Smith" in the
// file.
std::vector<std::string> dictionaryTexts(const Description& d) {
  std::vector<std::string> texts;
  auto add = [&](const std::optional<std::string>& text) {
    if (text) texts.push_back(*text);
  };
  for (const PersonDescription& p : d.persons) {
    for (NamePart part : {kGiven1, kGiven2, kGiven3, kSurname, kTitle}) add(p.names[part]);
    for (const PlacedEvent& e : p.events)
      for (const auto& place : e.places) add(place);
  }
  for (const FamilyDescription& f : d.families)
    for (const auto& place : f.marriage.places) add(place);
  for (const std::string& w : d.words) texts.push_back(w);
  return texts;
}

// Indexed by NamePart, so its order must follow that enum.
const int kPersonFieldOffsets[] = {0, 2, 4, 6, 8};  // surname given1 given2 given3 title

int personFieldOffset(const std::string& field) {
  static const std::map<std::string, int> offsets{
      {"surname", 0},      {"given1", 2},       {"given2", 4},           {"given3", 6},     {"title", 8},
      {"nextsibling", 74}, {"ownmarriage", 76}, {"parentsmarriage", 78}, {"firstnotes", 90}};
  return offsets.at(field);
}

int familyFieldOffset(const std::string& field) {
  static const std::map<std::string, int> offsets{
      {"husband", 0}, {"wife", 2}, {"childchainhead", 4}, {"husbandnextmarriage", 23}, {"wifenextmarriage", 25}};
  return offsets.at(field);
}

// Fills bytes 1 to 10 of slot 0 and leaves byte 0 alone. A highest number of 42 gives eight blanks
// and then 42; a given header text is padded or cut to 10 characters.
void putHeader(Bytes& file, std::size_t length, int highest, const std::map<std::string, std::string>& headers,
               const std::string& name) {
  std::uint8_t* header = slot(file, 0, length);
  std::string text;
  if (auto found = headers.find(name); found != headers.end()) {
    text = found->second;
    text.resize(10, ' ');
  } else {
    std::string digits = std::to_string(highest);
    text = std::string(10 - digits.size(), ' ') + digits;
  }
  std::copy(text.begin(), text.end(), header + 1);
}

struct Files {
  Bytes name, individual, marriage, notes;
};

Files makeFiles(const Description& d) {
  Files files;
  NameTree tree = buildNameTree(dictionaryTexts(d));
  Numbers names{tree};
  files.name = tree.file;
  for (const NameRecordDescription& r : d.nameRecords) {
    std::uint8_t* at = slot(files.name, r.number, 21);
    // Clears the tree's record first, so that a shorter raw text leaves no tail of the old one.
    std::fill(at, at + 21, 0);
    putWord(at, r.left);
    std::copy(r.text.begin(), r.text.end(), at + 2);
    putWord(at + 19, r.right);
  }

  std::map<int, const PersonDescription*> persons;
  int highestRin = 0;
  for (const PersonDescription& p : d.persons) {
    persons[p.rin] = &p;
    highestRin = std::max(highestRin, p.rin);
  }
  files.individual.assign(kIndividualLength, 0);
  for (const PersonDescription& p : d.persons) {
    std::uint8_t* at = slot(files.individual, p.rin, kIndividualLength);
    for (NamePart part : {kSurname, kGiven1, kGiven2, kGiven3, kTitle})
      putWord(at + kPersonFieldOffsets[part], names.of(p.names[part]));
    at[10] = p.sex;
    // Events start at byte 11 and take 12 bytes each, so the fourth begins at 47 and ends at 58.
    for (std::size_t e = 0; e < 4; ++e) putEvent(at + 11 + 12 * e, p.events[e], names);
    std::string id = p.id;
    id.resize(10, ' ');
    std::copy(id.begin(), id.end(), at + 80);
  }

  // Every described person already has a slot, so this call never grows the file and the returned
  // pointers stay valid while links are written.
  auto person = [&](int rin, int family) -> std::uint8_t* {
    if (!persons.count(rin))
      throw DescriptionError("family " + std::to_string(family) + " names " + std::to_string(rin) +
                             ", which is no person");
    return slot(files.individual, rin, kIndividualLength);
  };
  files.marriage.assign(kMarriageLength, 0);
  int highestFamily = 0;
  // Kept apart because a marriage record has separate next links for the husband, at byte 23, and
  // the wife, at byte 25.
  std::map<int, int> lastAsHusband, lastAsWife;  // rin -> their latest family so far
  for (const FamilyDescription& f : d.families) {
    highestFamily = std::max(highestFamily, f.number);
    std::uint8_t* at = slot(files.marriage, f.number, kMarriageLength);
    putWord(at, f.husband);
    putWord(at + 2, f.wife);
    putWord(at + 4, f.children.empty() ? 0 : f.children.front());
    putEvent(at + 6, f.marriage, names);
    // For children 5, 7 and 9, person 5 points to 7, 7 to 9, and 9 gets 0 to end the chain.
    for (std::size_t i = 0; i < f.children.size(); ++i) {
      std::uint8_t* child = person(f.children[i], f.number);
      putWord(child + 78, f.number);
      putWord(child + 74, i + 1 < f.children.size() ? f.children[i + 1] : 0);
    }
    // If person 3 is husband in families 1 and then 4, the first call sets his own marriage to 1
    // and the second writes 4 into the next link of family 1.
    auto spouse = [&](int rin, std::map<int, int>& last, std::size_t nextOffset) {
      if (rin == 0) return;
      std::uint8_t* record = person(rin, f.number);
      if (auto previous = last.find(rin); previous != last.end()) {
        putWord(slot(files.marriage, previous->second, kMarriageLength) + nextOffset, f.number);
        at = slot(files.marriage, f.number, kMarriageLength);  // the resize may have moved it
      } else if (record[76] == 0 && record[77] == 0) {
        // Reached only while the word is 0, so someone first named as husband and later as wife
        // keeps the earlier family.
        putWord(record + 76, f.number);
      }
      last[rin] = f.number;
    };
    spouse(f.husband, lastAsHusband, 23);
    spouse(f.wife, lastAsWife, 25);
  }

  // Raw record numbers are reserved before any chain is made, so a chain cannot overwrite them.
  // With 1 and 3 taken, freeNumber gives 2, 4, 5.
  std::set<int> takenNotes;
  for (const NotesDescription& n : d.notes) takenNotes.insert(n.number);
  files.notes.assign(kNotesLength, 0);
  for (const NotesDescription& n : d.notes) {
    std::uint8_t* at = slot(files.notes, n.number, kNotesLength);
    putWord(at, n.next);
    std::copy(n.text.begin(), n.text.end(), at + 2);
  }
  int nextFree = 1;
  auto freeNumber = [&] {
    while (takenNotes.count(nextFree)) ++nextFree;
    takenNotes.insert(nextFree);
    return nextFree;
  };
  for (const PersonDescription& p : d.persons) {
    if (p.noteLines.empty()) continue;
    std::string text;
    for (const std::string& line : p.noteLines) text += (text.empty() ? "" : "\x01") + line;
    int number = freeNumber();
    putWord(slot(files.individual, p.rin, kIndividualLength) + 90, number);
    // A text of 600 bytes fills records with 254, 254 and 92 bytes, the last with next 0. Exactly
    // 254 bytes need just one record.
    for (std::size_t offset = 0;; offset += kNotesTextLength) {
      std::size_t count = std::min(kNotesTextLength, text.size() - offset);
      bool more = offset + count < text.size();
      int next = more ? freeNumber() : 0;
      std::uint8_t* at = slot(files.notes, number, kNotesLength);
      putWord(at, next);
      std::copy(text.begin() + static_cast<std::ptrdiff_t>(offset),
                text.begin() + static_cast<std::ptrdiff_t>(offset + count), at + 2);
      if (!more) break;
      number = next;
    }
  }

  // Comes after all linking so that raw values replace the computed ones; for a repeated field the
  // last setting wins.
  for (const PersonDescription& p : d.persons)
    for (const RawSetting& s : p.settings)
      putWord(slot(files.individual, p.rin, kIndividualLength) + personFieldOffset(s.field), s.value);
  for (const FamilyDescription& f : d.families)
    for (const RawSetting& s : f.settings)
      putWord(slot(files.marriage, f.number, kMarriageLength) + familyFieldOffset(s.field), s.value);

  putHeader(files.individual, kIndividualLength, highestRin, d.headers, "INDIV2.DAT");
  putHeader(files.marriage, kMarriageLength, highestFamily, d.headers, "MARR2.DAT");
  return files;
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Also catches a failed open, since the stream then stays in its failed state through the write.
  if (!out) throw DescriptionError("cannot write " + path.string());
}

}  // namespace

void buildDatabase(const std::string& description, const std::string& directory) {
  buildDatabase(parseDescription(description), directory);
}

void buildDatabase(const Description& d, const std::string& directory) {
  Files files = makeFiles(d);
  std::filesystem::path dir(directory);
  std::filesystem::create_directories(dir);
  const std::pair<const char*, const Bytes*> outputs[] = {{"NAME2.DAT", &files.name},
                                                          {"INDIV2.DAT", &files.individual},
                                                          {"MARR2.DAT", &files.marriage},
                                                          {"NOTES2.DAT", &files.notes}};
  for (const auto& [name, bytes] : outputs) {
    std::filesystem::path path = dir / name;
    if (d.omitted.count(name)) {
      // Removes a copy left by an earlier run; a file that does not exist is no error.
      std::filesystem::remove(path);
      continue;
    }
    writeFile(path, *bytes);
    if (auto cut = d.truncations.find(name); cut != d.truncations.end())
      std::filesystem::resize_file(path, static_cast<std::uintmax_t>(cut->second));
  }
}

std::string buildTemporaryDatabase(const std::string& description) {
  std::string pattern = (std::filesystem::temp_directory_path() / "merlix-db-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so pattern then holds the real directory name.
  if (mkdtemp(pattern.data()) == nullptr) throw DescriptionError("cannot make a temporary directory");
  try {
    buildDatabase(description, pattern);
  } catch (...) {
    // Leaves no partial directory behind on failure. On success the directory stays, and removing
    // it is up to the caller.
    std::filesystem::remove_all(pattern);
    throw;
  }
  return pattern + "/";
}

}  // namespace pafbuild
