// The benchmarks' generated databases: the same bytes from the same seed, the proportions of a
// large real database, and the largest family linked the way a worksheet walks it.
#include "benchdb/bench_database.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "database/name_list.h"
#include "database/records.h"
#include "support/host_files.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Record sizes in bytes. Record 0 is the header, so a number times the size gives its record
// directly: RIN 2 starts at byte 184.
constexpr std::size_t kIndividual = 92;
constexpr std::size_t kMarriage = 28;

// A database generated into a directory of its own and read into memory once. Later changes to the
// files do not show in the vectors; file() reads them afresh. Copying is barred because each copy
// would remove the same directory.
struct Generated {
  std::string dir;
  benchdb::BenchDatabase facts;
  Bytes name, individual, marriage, notes;

  Generated(std::uint64_t seed, int size) {
    // mkdtemp overwrites the X's in place, so it needs a string it may change.
    std::string pattern = (fs::temp_directory_path() / "merlix-benchdb-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    facts = benchdb::writeBenchDatabase(seed, size, dir);
    name = file("NAME2.DAT");
    individual = file("INDIV2.DAT");
    marriage = file("MARR2.DAT");
    notes = file("NOTES2.DAT");
  }
  ~Generated() { fs::remove_all(dir); }
  Generated(const Generated&) = delete;
  Generated& operator=(const Generated&) = delete;

  Bytes file(const char* fileName) const {
    std::ifstream in(fs::path(dir) / fileName, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A 2-byte field of an individual or a marriage, as the program reads it.
  int person(int rin, std::size_t offset) const { return word(individual, rin * kIndividual + offset); }
  int family(int number, std::size_t offset) const { return word(marriage, number * kMarriage + offset); }
  char sex(int rin) const { return static_cast<char>(individual.at(rin * kIndividual + 10)); }
  // The header's count is decimal text in bytes 1 to 10; stoi skips leading blanks.
  int header(const Bytes& bytes) const { return std::stoi(std::string(bytes.begin() + 1, bytes.begin() + 11)); }

  static int word(const Bytes& bytes, std::size_t offset) {
    // Low byte first and signed: FF 7F gives 32767, FF FF gives -1.
    return static_cast<std::int16_t>(bytes.at(offset) | bytes.at(offset + 1) << 8);
  }
};

// The children of a marriage along the chain, head first.
std::vector<int> children(const Generated& db, int marriage) {
  std::vector<int> chain;
  // Field 4 of the marriage is its first child, field 74 of a person the next one. The limit ends
  // a looping chain at 101 entries, so the callers' size checks fail instead of the test hanging.
  for (int rin = db.family(marriage, 4); rin != 0 && chain.size() <= 100; rin = db.person(rin, 74))
    chain.push_back(rin);
  return chain;
}

// The marriages of an individual along the chain of the individual's sex.
std::vector<int> marriagesOf(const Generated& db, int rin) {
  // A marriage lies on two chains, the husband's through field 23 and the wife's through field 25,
  // so the sex decides which link to follow.
  const std::size_t next = db.sex(rin) == 'M' ? 23 : 25;
  std::vector<int> chain;
  for (int number = db.person(rin, 76); number != 0 && chain.size() <= 100; number = db.family(number, next))
    chain.push_back(number);
  return chain;
}

TEST(BenchDatabase, FullSizeHasTheProportionsAndTheLargestFamily) {
  Generated db(1, benchdb::kMaxIndividuals);
  EXPECT_EQ(db.header(db.individual), 32767);
  // 32767 individuals and the header record make 32768 records.
  EXPECT_EQ(db.individual.size(), 32768u * kIndividual) << "every RIN has its record";
  EXPECT_EQ(db.header(db.marriage), db.facts.marriages);
  // The tolerance of 62 is about one percent.
  EXPECT_NEAR(db.facts.marriages, 6176, 62);

  int withNotes = 0;
  for (int rin = 1; rin <= 32767; ++rin) {
    ASSERT_TRUE(db.sex(rin) == 'M' || db.sex(rin) == 'F') << rin;
    if (db.person(rin, 90) != 0) ++withNotes;
    for (std::size_t link : {74u, 76u, 78u}) {
      int value = db.person(rin, link);
      ASSERT_GE(value, 0);
      // Field 74 links to a person, fields 76 and 78 to a marriage, so their upper bounds differ.
      ASSERT_LE(value, link == 74 ? 32767 : db.facts.marriages);
    }
  }
  EXPECT_EQ(withNotes, db.facts.individualsWithNotes);
  // Allows 4588 to 5242 individuals with notes.
  EXPECT_NEAR(withNotes / 32767.0, 0.15, 0.01);

  // 20 marriages of 30 children, each child married once with 30 children.
  const int root = db.facts.largestFamilyRin;
  ASSERT_EQ(db.sex(root), 'M');
  EXPECT_NE(db.person(root, 90), 0) << "his worksheet has notes";
  const std::vector<int> marriages = marriagesOf(db, root);
  ASSERT_EQ(marriages.size(), 20u);
  // A set, so that anyone met twice lowers the final count.
  std::set<int> people{root};
  for (int marriage : marriages) {
    EXPECT_EQ(db.family(marriage, 0), root);
    people.insert(db.family(marriage, 2));
    const std::vector<int> kids = children(db, marriage);
    ASSERT_EQ(kids.size(), 30u);
    for (int child : kids) {
      // The link back from child to parents' marriage must agree with the chain that led to the
      // child.
      EXPECT_EQ(db.person(child, 78), marriage);
      const std::vector<int> own = marriagesOf(db, child);
      // Must stop the test on failure, as own[0] is used below.
      ASSERT_EQ(own.size(), 1u) << child;
      people.insert(child);
      // Adds the child's spouse: the wife in field 2 for a son, the husband in field 0 for a
      // daughter.
      people.insert(db.family(own[0], db.sex(child) == 'M' ? 2 : 0));
      const std::vector<int> grandchildren = children(db, own[0]);
      ASSERT_EQ(grandchildren.size(), 30u);
      people.insert(grandchildren.begin(), grandchildren.end());
    }
  }
  // The root, 20 wives, 600 children, their 600 spouses and 18000 grandchildren: 1 + 20 + 600 +
  // 600 + 18000 = 19221.
  EXPECT_EQ(people.size(), 19221u) << "no one appears twice in the family";
}

// Each database is written to a different directory, so equal bytes also show that the path does
// not get into the files.
TEST(BenchDatabase, TheSameSeedGivesTheSameBytesAndAnotherSeedOthers) {
  Generated first(7, 3000);
  Generated again(7, 3000);
  Generated other(8, 3000);
  EXPECT_EQ(first.name, again.name);
  EXPECT_EQ(first.individual, again.individual);
  EXPECT_EQ(first.marriage, again.marriage);
  EXPECT_EQ(first.notes, again.notes);
  EXPECT_EQ(first.facts.largestFamilyRin, again.facts.largestFamilyRin);
  EXPECT_NE(first.individual, other.individual);
  EXPECT_NE(first.name, other.name);
}

TEST(BenchDatabase, SmallerDatabasesGetASmallerLargestFamily) {
  struct Case {
    int size;
  } cases[] = {{benchdb::kMinIndividuals}, {40}, {1000}, {20000}};
  for (const Case& c : cases) {
    Generated db(3, c.size);
    const benchdb::FamilyShape& shape = db.facts.largestFamily;
    EXPECT_EQ(db.header(db.individual), c.size);
    // The family has to fit into the database that holds it.
    EXPECT_LE(shape.individuals(), c.size);
    EXPECT_GE(shape.marriages, 1);
    const std::vector<int> marriages = marriagesOf(db, db.facts.largestFamilyRin);
    ASSERT_EQ(static_cast<int>(marriages.size()), shape.marriages) << c.size;
    // Looks at the last marriage of the chain, which is reached only when the links before it
    // hold.
    EXPECT_EQ(static_cast<int>(children(db, marriages.back()).size()), shape.childrenPerMarriage) << c.size;
  }
}

TEST(BenchDatabase, SizesOutsideTheRecordNumbersAreRefused) {
  // The sizes just outside each limit, and 0; the tests above generate databases at both limits
  // themselves.
  for (int size : {0, benchdb::kMinIndividuals - 1, benchdb::kMaxIndividuals + 1})
    EXPECT_THROW(benchdb::describeBenchDatabase(1, size), std::invalid_argument) << size;
}

// A NAME2.DAT lengthened for the search benchmark: its bytes kept, whole records added up to
// the length asked for, and the program finds the same names in it as before.
TEST(BenchDatabase, ALengthenedNameFileHoldsTheSameNames) {
  Generated db(5, 2000);
  // Opens the database anew on each call, so the second call sees the lengthened file.
  auto namesOf = [&] {
    merlix::Database database = merlix::testing::hostDatabase(db.dir + "/");
    readRecordCounts(database);
    std::vector<std::pair<std::int32_t, std::string>> names;
    for (const merlix::NameEntry& entry : merlix::allNames(database)) names.emplace_back(entry.number, entry.text);
    return names;
  };
  const auto before = namesOf();
  // Two empty lists would compare equal and prove nothing.
  ASSERT_FALSE(before.empty());
  // 3145728 bytes is no multiple of 21, so whole records must overshoot it: at least 149797
  // records, 3145737 bytes.
  constexpr std::int64_t kLength = std::int64_t{3} << 20;
  benchdb::padNameFile(db.dir, kLength);
  const Bytes padded = db.file("NAME2.DAT");
  ASSERT_GE(static_cast<std::int64_t>(padded.size()), kLength);
  ASSERT_EQ(padded.size() % 21, 0u);
  // db.name still holds the bytes read before the padding.
  EXPECT_TRUE(std::equal(db.name.begin(), db.name.end(), padded.begin()));
  // The record just after the old end: links 0, a text of its own.
  const std::size_t first = (db.name.size() + 20) / 21 * 21;
  EXPECT_EQ(db.word(padded, first), 0);
  EXPECT_EQ(std::string(padded.begin() + first + 2, padded.begin() + first + 8), "UNUSED");
  // A record is a 2-byte link, 17 bytes from offset 2 that begin with the text, and another 2-byte
  // link at 19.
  EXPECT_EQ(db.word(padded, first + 19), 0);
  // The added records must not turn up as names, nor change the order of the old ones.
  EXPECT_EQ(namesOf(), before);
}

}  // namespace
