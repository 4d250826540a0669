#pragma once
// The record files of a PAF 2.x database (INDIV2.DAT, MARR2.DAT) and their reads. Every read
// takes one fixed-length slot of its file; a slot past the end of the file reads as zero bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "database/database.h"

namespace merlix {

constexpr int kIndividualLength = 92;
constexpr int kMarriageLength = 28;
constexpr int kNameLength = 21;
constexpr int kNotesLength = 256;

// Where each field lies in its record: byte offsets from the start of the slot. Names and
// places are 2-byte record numbers; an event entry is a 4-byte date and four 2-byte place parts;
// an extra entry a 3-byte date and one 2-byte word.
constexpr std::size_t kEventEntryLength = 12;
constexpr std::size_t kExtraEntryLength = 5;
constexpr std::size_t kIdTextLength = 10;
namespace individual_offset {
constexpr std::size_t kSurname = 0;
constexpr std::size_t kGiven1 = 2;
constexpr std::size_t kGiven2 = 4;
constexpr std::size_t kGiven3 = 6;
constexpr std::size_t kTitle = 8;
constexpr std::size_t kSex = 10;
constexpr std::size_t kBirth = 11;  // then christening, death, burial, one event entry each
constexpr std::size_t kChristening = kBirth + kEventEntryLength;
constexpr std::size_t kDeath = kChristening + kEventEntryLength;
constexpr std::size_t kBurial = kDeath + kEventEntryLength;
constexpr std::size_t kExtraEntry1 = kBurial + kEventEntryLength;
constexpr std::size_t kExtraEntry2 = kExtraEntry1 + kExtraEntryLength;
constexpr std::size_t kExtraEntry3 = kExtraEntry2 + kExtraEntryLength;
constexpr std::size_t kNextSibling = 74;
constexpr std::size_t kOwnMarriage = 76;
constexpr std::size_t kParentsMarriage = 78;
constexpr std::size_t kIdText = 80;
constexpr std::size_t kFirstNotes = 90;
}  // namespace individual_offset
namespace marriage_offset {
constexpr std::size_t kHusband = 0;
constexpr std::size_t kWife = 2;
constexpr std::size_t kChildChainHead = 4;
constexpr std::size_t kMarriage = 6;
constexpr std::size_t kExtraEntry = kMarriage + kEventEntryLength;
constexpr std::size_t kHusbandNextMarriage = 23;
constexpr std::size_t kWifeNextMarriage = 25;
constexpr std::size_t kExtraByte = 27;
}  // namespace marriage_offset
static_assert(individual_offset::kExtraEntry3 + kExtraEntryLength == individual_offset::kNextSibling);
static_assert(individual_offset::kFirstNotes + 2 == kIndividualLength);
static_assert(marriage_offset::kExtraEntry + kExtraEntryLength == marriage_offset::kHusbandNextMarriage);
static_assert(marriage_offset::kExtraByte + 1 == kMarriageLength);

// The walks of the family follow chains a damaged database may let loop or run on; each is
// bounded: at most this many marriages of one individual, and children of one marriage.
constexpr std::size_t kMarriageSlots = 20;
constexpr std::size_t kChildSlots = 30;

using EventDate = std::array<std::uint8_t, 4>;
using ShortDate = std::array<std::uint8_t, 3>;

struct EventEntry {
  EventDate date{};
  std::int32_t place1 = 0;
  std::int32_t place2 = 0;
  std::int32_t place3 = 0;
  std::int32_t place4 = 0;
};

struct ExtraEntry {
  ShortDate shortDate{};
  std::int32_t extraWord = 0;
};

struct IndividualRecord {
  std::int32_t surname = 0;
  std::int32_t given1 = 0;
  std::int32_t given2 = 0;
  std::int32_t given3 = 0;
  std::int32_t title = 0;
  char sex = 0;  // 'M' a man, 'D' a deleted record, anything else not a man
  EventEntry birth;
  EventEntry christening;
  EventEntry death;
  EventEntry burial;
  ExtraEntry extraEntry1;
  ExtraEntry extraEntry2;
  ExtraEntry extraEntry3;
  std::int32_t nextSibling = 0;
  std::int32_t ownMarriage = 0;
  std::int32_t parentsMarriage = 0;
  std::array<char, 10> idText{};
  std::int32_t firstNotes = 0;
};

struct MarriageRecord {
  std::int32_t husband = 0;
  std::int32_t wife = 0;
  std::int32_t childChainHead = 0;
  EventEntry marriage;
  ExtraEntry extraEntry;
  std::int32_t husbandNextMarriage = 0;
  std::int32_t wifeNextMarriage = 0;
  std::uint8_t extraByte = 0;
};

enum EventKind { kBirth = 1, kChristening = 2, kDeath = 3, kBurial = 4 };

// A 2-byte little-endian field in signed 16-bit arithmetic, widened to 32 bits. Inline: the
// worksheet reads every link and name number of a record this way.
inline std::int32_t readWord(std::span<const std::uint8_t> bytes, std::size_t offset) {
  auto value = static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
  return static_cast<std::int16_t>(value);
}

IndividualRecord decodeIndividual(std::span<const std::uint8_t, kIndividualLength> bytes);
// One event entry of a record, at its offset.
EventEntry decodeEventEntry(std::span<const std::uint8_t> bytes, std::size_t offset);
MarriageRecord decodeMarriage(std::span<const std::uint8_t, kMarriageLength> bytes);

// A record number below 1 throws MerlixError 63; a file that cannot be opened or read throws
// the matching error number.
IndividualRecord readIndividual(const Database& database, std::int32_t rin);
MarriageRecord readMarriage(const Database& database, std::int32_t number);
// The bytes readIndividual decodes, copied into bytes: for a caller that needs a few fields.
void readIndividualBytes(const Database& database, std::int32_t rin,
                         std::array<std::uint8_t, kIndividualLength>& bytes);
// The decimal number in bytes 1..10 of slot 0 of INDIV2.DAT or MARR2.DAT; a missing file, one
// that is no regular file (a directory, FIFO, socket or device) or one shorter than 21 bytes
// throws 62.
std::int32_t readLastRecordNumber(const Database& database, DatabaseFile which);
// Reads individualCount from INDIV2.DAT, then marriageCount from MARR2.DAT.
void readRecordCounts(Database& database);

// The event entry of an event kind (1 birth .. 4 burial).
const EventEntry& eventEntry(const IndividualRecord& record, int eventKind);

}  // namespace merlix
