/*
 * Turns fixed-length slots of the individual and marriage files into structs. A read checks the
 * record number, takes the slot's bytes from an open reading or through readSlot, and passes them
 * to a decoder that picks the fields out by byte offset. Slot 0 of each file holds a count instead
 * of a record, and readRecordCounts stores both counts in the Database. Links in a decoded record
 * are returned as read, not compared with those counts.
 */
#include "database/records.h"

#include <algorithm>

#include "database/database_file_access.h"
#include "platform/error.h"

namespace merlix {

// The caller must provide 12 bytes from offset on, as nothing here checks the span's length.
// Places are signed words: bytes FF FF give -1.
EventEntry decodeEventEntry(std::span<const std::uint8_t> bytes, std::size_t offset) {
  EventEntry entry;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), 4, entry.date.begin());
  entry.place1 = readWord(bytes, offset + 4);
  entry.place2 = readWord(bytes, offset + 6);
  entry.place3 = readWord(bytes, offset + 8);
  entry.place4 = readWord(bytes, offset + 10);
  return entry;
}

namespace {

ExtraEntry decodeExtra(std::span<const std::uint8_t> bytes, std::size_t offset) {
  ExtraEntry entry;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), 3, entry.shortDate.begin());
  entry.extraWord = readWord(bytes, offset + 3);
  return entry;
}

// Slot 0 is the header, so 1 is the lowest record. There is no upper limit, since a slot past the
// end reads as zeros.
void checkRecordNumber(const Database& database, DatabaseFile which, std::int32_t number) {
  if (number < 1) fail(kBadRecordNumber, database.path(which) + " record " + std::to_string(number));
}

// Slot `number` of a file of fixed-length records, decoded where an open reading holds it;
// bytes past the end read as 0.
template <std::size_t Length, typename Decode>
auto readRecord(const Database& database, DatabaseFile which, std::int32_t number, Decode decode) {
  checkRecordNumber(database, which, number);
  // Widened before the multiplication, so a large number cannot overflow 32 bits. Individual 3
  // starts at 3 * 92 = 276.
  const std::int64_t offset = static_cast<std::int64_t>(number) * static_cast<std::int64_t>(Length);
  if (const std::span<const std::uint8_t> held = heldBytes(database, which, offset, Length); !held.empty())
    return decode(held.first<Length>());
  std::array<std::uint8_t, Length> bytes{};
  readSlot(database, which, offset, bytes);
  return decode(std::span<const std::uint8_t, Length>(bytes));
}

}  // namespace

// Fields also lie at odd offsets (the events at 11, 23, 35 and 47), so each is assembled from its
// bytes and no struct is laid over the slot.
IndividualRecord decodeIndividual(std::span<const std::uint8_t, kIndividualLength> bytes) {
  namespace at = individual_offset;
  IndividualRecord r;
  r.surname = readWord(bytes, at::kSurname);
  r.given1 = readWord(bytes, at::kGiven1);
  r.given2 = readWord(bytes, at::kGiven2);
  r.given3 = readWord(bytes, at::kGiven3);
  r.title = readWord(bytes, at::kTitle);
  r.sex = static_cast<char>(bytes[at::kSex]);
  r.birth = decodeEventEntry(bytes, at::kBirth);
  r.christening = decodeEventEntry(bytes, at::kChristening);
  r.death = decodeEventEntry(bytes, at::kDeath);
  r.burial = decodeEventEntry(bytes, at::kBurial);
  r.extraEntry1 = decodeExtra(bytes, at::kExtraEntry1);
  r.extraEntry2 = decodeExtra(bytes, at::kExtraEntry2);
  r.extraEntry3 = decodeExtra(bytes, at::kExtraEntry3);
  r.nextSibling = readWord(bytes, at::kNextSibling);
  r.ownMarriage = readWord(bytes, at::kOwnMarriage);
  r.parentsMarriage = readWord(bytes, at::kParentsMarriage);
  std::copy_n(bytes.begin() + at::kIdText, kIdTextLength, r.idText.begin());
  r.firstNotes = readWord(bytes, at::kFirstNotes);
  return r;
}

MarriageRecord decodeMarriage(std::span<const std::uint8_t, kMarriageLength> bytes) {
  namespace at = marriage_offset;
  MarriageRecord r;
  r.husband = readWord(bytes, at::kHusband);
  r.wife = readWord(bytes, at::kWife);
  r.childChainHead = readWord(bytes, at::kChildChainHead);
  r.marriage = decodeEventEntry(bytes, at::kMarriage);
  r.extraEntry = decodeExtra(bytes, at::kExtraEntry);
  r.husbandNextMarriage = readWord(bytes, at::kHusbandNextMarriage);
  r.wifeNextMarriage = readWord(bytes, at::kWifeNextMarriage);
  r.extraByte = bytes[at::kExtraByte];
  return r;
}

IndividualRecord readIndividual(const Database& database, std::int32_t rin) {
  return readRecord<kIndividualLength>(database, DatabaseFile::Individuals, rin, decodeIndividual);
}

// A copying lambda takes the decoder's place in readRecord, so the number check and zero fill
// match readIndividual. When the read throws, bytes keeps its old content.
void readIndividualBytes(const Database& database, std::int32_t rin,
                         std::array<std::uint8_t, kIndividualLength>& bytes) {
  readRecord<kIndividualLength>(database, DatabaseFile::Individuals, rin,
                                [&bytes](std::span<const std::uint8_t, kIndividualLength> read) {
                                  std::copy(read.begin(), read.end(), bytes.begin());
                                  return 0;
                                });
}

MarriageRecord readMarriage(const Database& database, std::int32_t number) {
  return readRecord<kMarriageLength>(database, DatabaseFile::Marriages, number, decodeMarriage);
}

std::int32_t readLastRecordNumber(const Database& database, DatabaseFile which) {
  const std::string& path = database.path(which);
  std::array<std::uint8_t, kNameLength> header{};
  // A missing file has no header to read: it fails like a short one, with 62. So does a
  // directory, FIFO or device in its place.
  std::size_t got = 0;
  try {
    got = readSlot(database, which, 0, header);
  } catch (const MerlixError& error) {
    if (error.number != kFileNotFound && error.number != kPathAccessError) throw;
  }
  if (got < header.size()) fail(kInputPastEnd, path + " header");
  // Characters 2..11: blanks, the digits, then blanks or zero bytes; anything after the digits
  // ends the number.
  std::size_t i = 1;
  while (i <= 10 && header[i] == ' ') ++i;
  std::int64_t value = 0;
  // At most ten digits are taken, so value fits easily in 64 bits and the 32-bit limit can be
  // tested after the loop. Three blanks, 1204 and three blanks give 1204; ten blanks give 0.
  for (; i <= 10 && header[i] >= '0' && header[i] <= '9'; ++i) value = value * 10 + (header[i] - '0');
  if (value > INT32_MAX) fail(kOverflow, path + " header");
  return static_cast<std::int32_t>(value);
}

// If the marriage header fails, individualCount has already been replaced while marriageCount
// keeps its old value.
void readRecordCounts(Database& database) {
  database.individualCount = readLastRecordNumber(database, DatabaseFile::Individuals);
  database.marriageCount = readLastRecordNumber(database, DatabaseFile::Marriages);
}

// The result refers into record and must not outlive it. A kind outside 1 to 4 throws.
const EventEntry& eventEntry(const IndividualRecord& record, int eventKind) {
  switch (eventKind) {
    case kBirth: return record.birth;
    case kChristening: return record.christening;
    case kDeath: return record.death;
    case kBurial: return record.burial;
    default: fail(kBadArgument, "event kind " + std::to_string(eventKind));
  }
}

}  // namespace merlix
