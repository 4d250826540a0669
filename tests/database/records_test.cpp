/*
 * Checks how records and header counts are read from INDIV2.DAT and MARR2.DAT. The first tests
 * decode byte arrays built in memory, so the field offsets are fixed without a file. The later
 * ones have TempDatabase build a small database from a text description and read it back by record
 * number, some after cutting, renaming or locking a file. Expected failures go through errorOf,
 * which gives the error number of the call it runs. The tests also draw the line between what
 * reads as zero, such as a slot past the end, and what must fail, such as record number 0.
 */
#include "database/records.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>

#include "builder/paf_builder.h"
#include "platform/error.h"
#include "support/host_files.h"
#include "support/temp_database.h"

namespace merlix {
namespace {

using merlix::testing::hostDatabase;

using Database = merlix::testing::TempDatabase;

using merlix::testing::errorOf;

TEST(Records, WordsAreSigned16BitLittleEndian) {
  struct Case {
    std::array<std::uint8_t, 2> bytes;
    std::int32_t value;
  };
  // The low byte comes first: {0x34, 0x12} is 0x12 * 256 + 0x34. The top bit of the second byte is
  // the sign, so {0x00, 0x80} is -32768 and not 32768.
  const Case cases[] = {{{0x01, 0x00}, 1},  {{0x34, 0x12}, 0x1234}, {{0xFF, 0x7F}, 32767},
                        {{0xFF, 0xFF}, -1}, {{0x00, 0x80}, -32768}, {{0x00, 0x00}, 0}};
  for (const Case& c : cases) EXPECT_EQ(readWord(c.bytes, 0), c.value);
}

TEST(Records, IndividualDecodesEveryField) {
  std::array<std::uint8_t, kIndividualLength> bytes{};
  // Each byte holds its own offset, so a decoded value tells where it was read: title 0x0908 comes
  // from offsets 8 and 9.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  IndividualRecord r = decodeIndividual(bytes);
  EXPECT_EQ(r.surname, 0x0100);
  EXPECT_EQ(r.title, 0x0908);
  EXPECT_EQ(r.sex, 10);
  EXPECT_EQ(r.birth.date, (EventDate{11, 12, 13, 14}));
  EXPECT_EQ(r.birth.place4, 0x1615);
  EXPECT_EQ(r.christening.date, (EventDate{23, 24, 25, 26}));
  // The burial is the last of four 12-byte events that start at offset 11, so it starts at 47.
  // After 4 bytes of date and three 2-byte places, place4 lies at 57 and 58, which are 0x39 and
  // 0x3A.
  EXPECT_EQ(r.burial.place4, 0x3A39);
  EXPECT_EQ(r.extraEntry1.shortDate, (ShortDate{59, 60, 61}));
  EXPECT_EQ(r.extraEntry3.extraWord, 0x4948);
  EXPECT_EQ(r.nextSibling, 0x4B4A);
  EXPECT_EQ(r.ownMarriage, 0x4D4C);
  EXPECT_EQ(r.parentsMarriage, 0x4F4E);
  EXPECT_EQ(r.idText[0], 80);
  EXPECT_EQ(r.idText[9], 89);
  EXPECT_EQ(r.firstNotes, 0x5B5A);
  EXPECT_EQ(&eventEntry(r, kDeath), &r.death);
}

TEST(Records, MarriageDecodesEveryField) {
  std::array<std::uint8_t, kMarriageLength> bytes{};
  // Offset plus one, so no byte is zero and a field left undecoded cannot pass as a zero that was
  // read.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
  MarriageRecord m = decodeMarriage(bytes);
  EXPECT_EQ(m.husband, 0x0201);
  EXPECT_EQ(m.wife, 0x0403);
  EXPECT_EQ(m.childChainHead, 0x0605);
  EXPECT_EQ(m.marriage.date, (EventDate{7, 8, 9, 10}));
  EXPECT_EQ(m.marriage.place4, 0x1211);
  EXPECT_EQ(m.extraEntry.shortDate, (ShortDate{19, 20, 21}));
  EXPECT_EQ(m.extraEntry.extraWord, 0x1716);
  EXPECT_EQ(m.husbandNextMarriage, 0x1918);
  EXPECT_EQ(m.wifeNextMarriage, 0x1B1A);
  EXPECT_EQ(m.extraByte, 28);
}

TEST(Records, ReadsSlotsFromTheFiles) {
  Database db(
      "person 1\n sex M\n id X1\n set nextSibling -1\n"
      "person 3\n sex D\n birth 12 JAN 1890\n"
      "family 2\n husband 1\n wife 3\n set childChainHead 32767\n");
  IndividualRecord one = readIndividual(hostDatabase(db.dir), 1);
  EXPECT_EQ(one.sex, 'M');
  EXPECT_EQ(one.nextSibling, -1);
  // The description sets no ownMarriage; the builder takes it from the family that names the
  // person.
  EXPECT_EQ(one.ownMarriage, 2);
  EXPECT_EQ(std::string(one.idText.begin(), one.idText.end()), "X1        ");
  // The last data slot, a deleted record, comes back in full.
  IndividualRecord three = readIndividual(hostDatabase(db.dir), 3);
  EXPECT_EQ(three.sex, 'D');
  EXPECT_EQ(three.birth.date, (EventDate{0x76, 0x20, 0xB2, 0x00}));
  EXPECT_EQ(three.ownMarriage, 2);
  MarriageRecord two = readMarriage(hostDatabase(db.dir), 2);
  EXPECT_EQ(two.husband, 1);
  EXPECT_EQ(two.wife, 3);
  EXPECT_EQ(two.childChainHead, 32767);
}

TEST(Records, SlotsPastTheEndReadAsZero) {
  Database db("person 1\n sex M\n id ABC\nfamily 1\n husband 1\ntruncate INDIV2.DAT 150\n");
  // Slot 1 is cut after 58 of its 92 bytes: what is there is kept, the rest is zero.
  IndividualRecord cut = readIndividual(hostDatabase(db.dir), 1);
  EXPECT_EQ(cut.sex, 'M');
  // The ID starts at offset 80, beyond the 58 bytes kept, so it holds zero bytes and not the
  // blanks that pad a stored ID.
  EXPECT_EQ(cut.idText, (std::array<char, 10>{}));
  EXPECT_EQ(cut.ownMarriage, 0);
  // 2147483647 times 92 does not fit in 32 bits, so a file position computed in that width would
  // wrap round.
  for (std::int32_t rin : {2, 1000, 32767, 2147483647}) {
    IndividualRecord r = readIndividual(hostDatabase(db.dir), rin);
    EXPECT_EQ(r.sex, 0);
    EXPECT_EQ(r.surname, 0);
    EXPECT_EQ(r.ownMarriage, 0);
    EXPECT_EQ(r.birth.date, EventDate{});
  }
  MarriageRecord m = readMarriage(hostDatabase(db.dir), 9);
  EXPECT_EQ(m.husband, 0);
  EXPECT_EQ(m.husbandNextMarriage, 0);
}

TEST(Records, FailuresCarryTheirErrorNumbers) {
  Database db("person 1\nomit MARR2.DAT\n");
  EXPECT_EQ(errorOf([&] { readIndividual(hostDatabase(db.dir), 0); }), kBadRecordNumber);
  EXPECT_EQ(errorOf([&] { readIndividual(hostDatabase(db.dir), -1); }), kBadRecordNumber);
  // MARR2.DAT is missing, yet the error is the bad number: it takes precedence over the missing
  // file, which the next line reports for a valid number.
  EXPECT_EQ(errorOf([&] { readMarriage(hostDatabase(db.dir), -32768); }), kBadRecordNumber);
  EXPECT_EQ(errorOf([&] { readMarriage(hostDatabase(db.dir), 1); }), kFileNotFound);
  // The count of a missing file is input past its end, as for a header cut short.
  EXPECT_EQ(errorOf([&] { readLastRecordNumber(hostDatabase(db.dir), DatabaseFile::Marriages); }), kInputPastEnd);
  EXPECT_EQ(errorOf([&] { readLastRecordNumber(hostDatabase(db.dir + "nowhere/"), DatabaseFile::Individuals); }),
            kInputPastEnd);
  EXPECT_EQ(errorOf([&] { readIndividual(hostDatabase(db.dir + "nowhere/"), 1); }), kFileNotFound);
  IndividualRecord r;
  EXPECT_EQ(errorOf([&] { eventEntry(r, 5); }), kBadArgument);
  // Nothing was created by the failed reads.
  EXPECT_FALSE(std::filesystem::exists(db.dir + "MARR2.DAT"));
}

TEST(Records, LastRecordNumberFromTheHeader) {
  struct Case {
    const char* header;  // characters 2..11 as the builder writes them
    std::int32_t value;
  };
  // The number stands in ten characters. Blanks on either side and zero bytes after it do not
  // count, and an all-blank field gives 0. The last case fills the field with the largest 32-bit
  // value.
  const Case cases[] = {
      {"\"      1234\"", 1234}, {"\"1234      \"", 1234}, {"\"1234\\x00\\x00\\x00\\x00\\x00\\x00\"", 1234},
      {"\"          \"", 0},    {"\"  0000042 \"", 42},   {"\"2147483647\"", 2147483647},
  };
  for (const Case& c : cases) {
    Database db(std::string("person 1\nheader INDIV2.DAT ") + c.header + "\n");
    EXPECT_EQ(readLastRecordNumber(hostDatabase(db.dir), DatabaseFile::Individuals), c.value) << c.header;
  }
  Database plain("person 7\nfamily 4\n");
  // The count is the number of the last record, not how many were described: person 7 alone gives
  // 7.
  EXPECT_EQ(readLastRecordNumber(hostDatabase(plain.dir), DatabaseFile::Individuals), 7);
  EXPECT_EQ(readLastRecordNumber(hostDatabase(plain.dir), DatabaseFile::Marriages), 4);
}

TEST(Records, ShortOrHugeHeadersFail) {
  // Twenty bytes still hold characters 2 to 11, but the read fails: the number alone is not enough
  // of a header.
  Database shortHeader("person 1\ntruncate INDIV2.DAT 20\n");
  EXPECT_EQ(errorOf([&] { readLastRecordNumber(hostDatabase(shortHeader.dir), DatabaseFile::Individuals); }),
            kInputPastEnd);
  // Ten digits fit the field, but the value is above 2147483647 and must fail instead of wrapping.
  Database huge("person 1\nheader INDIV2.DAT 9999999999\n");
  EXPECT_EQ(errorOf([&] { readLastRecordNumber(hostDatabase(huge.dir), DatabaseFile::Individuals); }), kOverflow);
}

TEST(Records, ReadsAFileWithoutWritePermission) {
  Database db("person 1\n sex M\n");
  // With read permission alone, an open that also asked for writing would fail here.
  std::filesystem::permissions(db.dir + "INDIV2.DAT", std::filesystem::perms::owner_read);
  EXPECT_EQ(readIndividual(hostDatabase(db.dir), 1).sex, 'M');
  EXPECT_EQ(readLastRecordNumber(hostDatabase(db.dir), DatabaseFile::Individuals), 1);
  if (geteuid() == 0) return;  // root reads every file
  std::filesystem::permissions(db.dir + "INDIV2.DAT", std::filesystem::perms::none);
  EXPECT_EQ(errorOf([&] { readIndividual(hostDatabase(db.dir), 1); }), kPermissionDenied);
  EXPECT_EQ(errorOf([&] { readLastRecordNumber(hostDatabase(db.dir), DatabaseFile::Individuals); }), kPermissionDenied);
}

TEST(Records, FilesNamedInLowerCaseAreRead) {
  Database db("person 2\n sex M\nfamily 1\n husband 2\n");
  for (const char* name : {"INDIV2.DAT", "MARR2.DAT"}) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::filesystem::rename(db.dir + name, db.dir + lower);
  }
  EXPECT_EQ(readLastRecordNumber(hostDatabase(db.dir), DatabaseFile::Individuals), 2);
  EXPECT_EQ(readLastRecordNumber(hostDatabase(db.dir), DatabaseFile::Marriages), 1);
  EXPECT_EQ(readIndividual(hostDatabase(db.dir), 2).sex, 'M');
  EXPECT_EQ(readMarriage(hostDatabase(db.dir), 1).husband, 2);
  // A file spelt exactly as asked is the one read; nothing is created.
  Database other("person 5\n");
  // Now indiv2.dat and INDIV2.DAT stand side by side. Their counts differ, 2 and 5, so the result
  // tells which one was opened.
  std::filesystem::copy_file(other.dir + "INDIV2.DAT", db.dir + "INDIV2.DAT");
  EXPECT_EQ(readLastRecordNumber(hostDatabase(db.dir), DatabaseFile::Individuals), 5);
  EXPECT_EQ(errorOf([&] { readIndividual(hostDatabase(db.dir + "nowhere/"), 1); }), kFileNotFound);
  // A file under no spelling at all has no header either.
  std::filesystem::rename(db.dir + "marr2.dat", db.dir + "marr3.dat");
  EXPECT_EQ(errorOf([&] { readLastRecordNumber(hostDatabase(db.dir), DatabaseFile::Marriages); }), kInputPastEnd);
  EXPECT_FALSE(std::filesystem::exists(db.dir + "MARR2.DAT"));
}

}  // namespace
}  // namespace merlix
