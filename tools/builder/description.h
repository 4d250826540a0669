#pragma once
// The parsed form of a database description, before links and name numbers are made.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pafbuild {

using PackedDate = std::array<std::uint8_t, 4>;

struct PlacedEvent {
  PackedDate date{};
  std::array<std::optional<std::string>, 4> places;  // nullopt = absent part
};

struct RawSetting {
  std::string field;  // lower-cased
  std::int32_t value = 0;
};

enum NamePart { kSurname = 0, kGiven1, kGiven2, kGiven3, kTitle };

struct PersonDescription {
  int rin = 0;
  std::array<std::optional<std::string>, 5> names;  // by NamePart
  std::uint8_t sex = 'F';
  std::string id;
  std::array<PlacedEvent, 4> events;  // birth, christening, death, burial
  std::vector<std::string> noteLines;
  std::vector<RawSetting> settings;
};

struct FamilyDescription {
  int number = 0;
  int husband = 0;
  int wife = 0;
  std::vector<int> children;
  PlacedEvent marriage;
  std::vector<RawSetting> settings;
};

struct NotesDescription {
  int number = 0;
  int next = 0;
  std::string text;
};

struct NameRecordDescription {
  int number = 0;
  int left = 0;
  int right = 0;
  std::string text;
};

struct Description {
  std::vector<PersonDescription> persons;   // description order
  std::vector<FamilyDescription> families;  // description order
  std::vector<NotesDescription> notes;
  std::vector<std::string> words;  // extra dictionary texts
  std::vector<NameRecordDescription> nameRecords;
  std::map<std::string, std::string> headers;    // file -> characters 2..11
  std::map<std::string, long long> truncations;  // file -> length
  std::set<std::string> omitted;
};

// Throws DescriptionError naming the line of the first fault.
Description parseDescription(const std::string& text);

// Upper-cases a to z only, leaving every other byte as it is.
std::string upperAscii(std::string text);

}  // namespace pafbuild
