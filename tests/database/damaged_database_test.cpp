// Damaged databases: random damage to copies of small databases and of the sample, read by
// every part of the program that reads the database. Each reading must end in its result or
// in a MerlixError for the error trap; the files must be left exactly as they were.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <vector>

#include "database/names.h"
#include "database/records.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/key_codes.h"
#include "platform/printer.h"
#include "search/search.h"
#include "search/search_form.h"
#include "search/search_scan.h"
#include "shell/worksheet_messages.h"
#include "support/ash_family.h"
#include "support/fixed_clock.h"
#include "support/host_files.h"
#include "support/memory_printer.h"
#include "support/memory_terminal.h"
#include "support/temp_database.h"
#include "support/worksheet_for.h"
#include "worksheet/worksheet.h"

namespace merlix {
namespace {

using merlix::testing::hostDatabase;
using merlix::testing::openedDatabase;

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
// The files of a database directory by name; a file that is not there has no entry.
using Files = std::map<std::string, Bytes>;

const FixedClock kClock{CalendarDate{1995, 3, 5}};
const char* const kFileNames[] = {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"};

using Scratch = testing::TempDir;

Bytes readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file of the directory, so that a file made or removed by a run shows too.
Files readFiles(const std::string& dir) {
  Files files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir))
    files[entry.path().filename().string()] = readBytes(entry.path());
  return files;
}

void writeFiles(const std::string& dir, const Files& files) {
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  for (const auto& [name, bytes] : files) {
    std::ofstream out(dir + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
}

Files builtFiles(const std::string& description) {
  const testing::TempDatabase built(description);
  return readFiles(built.dir);
}

Files sampleFiles() {
  Files files;
  for (const char* name : kFileNames) files[name] = readBytes(fs::path(MERLIX_SAMPLE_DIR) / name);
  return files;
}

std::int64_t slotsOf(const Files& files, const std::string& name, int length) {
  auto it = files.find(name);
  return it == files.end() ? 0 : static_cast<std::int64_t>(it->second.size()) / length;
}

// --- Damage ---

struct LinkField {
  const char* file;
  int length;
  int offset;
};

// The 2-byte numbers that name other records: name and place numbers, family links, notes.
// The chain links are listed twice, so that loops and broken chains come up more often.
const LinkField kLinkFields[] = {
    {"INDIV2.DAT", kIndividualLength, 0},  {"INDIV2.DAT", kIndividualLength, 2},  {"INDIV2.DAT", kIndividualLength, 4},
    {"INDIV2.DAT", kIndividualLength, 8},  {"INDIV2.DAT", kIndividualLength, 15}, {"INDIV2.DAT", kIndividualLength, 21},
    {"INDIV2.DAT", kIndividualLength, 39}, {"INDIV2.DAT", kIndividualLength, 74}, {"INDIV2.DAT", kIndividualLength, 74},
    {"INDIV2.DAT", kIndividualLength, 76}, {"INDIV2.DAT", kIndividualLength, 76}, {"INDIV2.DAT", kIndividualLength, 78},
    {"INDIV2.DAT", kIndividualLength, 90}, {"MARR2.DAT", kMarriageLength, 0},     {"MARR2.DAT", kMarriageLength, 2},
    {"MARR2.DAT", kMarriageLength, 4},     {"MARR2.DAT", kMarriageLength, 4},     {"MARR2.DAT", kMarriageLength, 10},
    {"MARR2.DAT", kMarriageLength, 23},    {"MARR2.DAT", kMarriageLength, 23},    {"MARR2.DAT", kMarriageLength, 25},
    {"MARR2.DAT", kMarriageLength, 25},    {"NAME2.DAT", kNameLength, 0},         {"NAME2.DAT", kNameLength, 19},
    {"NOTES2.DAT", kNotesLength, 0},       {"NOTES2.DAT", kNotesLength, 0},
};

const char* const kHeaderTexts[] = {"2000000000", "9999999999", "    -5    ", "0000000000",       "         0",
                                    "    32768 ", "2147483647", "  1 2 3   ", "\xff\xff\xff\xff", "65535"};

using Random = std::mt19937;

int uniform(Random& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

std::string anyFile(Random& random) { return kFileNames[uniform(random, 0, 3)]; }

void flipBytes(Files& files, Random& random, std::ostringstream& what) {
  auto file = files.find(anyFile(random));
  if (file == files.end() || file->second.empty()) return;
  Bytes& bytes = file->second;
  for (int i = uniform(random, 1, 8); i > 0; --i) {
    auto at = static_cast<std::size_t>(uniform(random, 0, static_cast<int>(bytes.size()) - 1));
    auto mask = static_cast<std::uint8_t>(uniform(random, 1, 255));
    bytes[at] ^= mask;
    what << " flip@" << at << "^" << int{mask};
  }
}

// A link set to one of the values that break a walk: none, negative, itself, a record that
// closes a loop, the last record, just past the end, far past the end, any 16-bit pattern.
void setLink(Files& files, Random& random, std::ostringstream& what) {
  const LinkField& field = kLinkFields[uniform(random, 0, static_cast<int>(std::size(kLinkFields)) - 1)];
  if (!files.contains(field.file)) return;
  Bytes& bytes = files[field.file];
  const int slots = static_cast<int>(bytes.size()) / field.length;
  if (slots < 2) return;
  const int record = uniform(random, 1, slots - 1);
  const int choices[] = {
      0, -1, -32768, record, uniform(random, 1, slots - 1), slots - 1, slots, 32767, uniform(random, -32768, 32767)};
  const int value = choices[uniform(random, 0, static_cast<int>(std::size(choices)) - 1)];
  const auto at = static_cast<std::size_t>(record) * static_cast<std::size_t>(field.length) +
                  static_cast<std::size_t>(field.offset);
  bytes[at] = static_cast<std::uint8_t>(value & 0xff);
  bytes[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xff);
  what << " " << field.file << "[" << record << "]+" << field.offset << "=" << value;
}

void truncateFile(Files& files, Random& random, std::ostringstream& what) {
  const std::string name = anyFile(random);
  if (!files.contains(name)) return;
  Bytes& bytes = files[name];
  bytes.resize(static_cast<std::size_t>(uniform(random, 0, static_cast<int>(bytes.size()))));
  what << " truncate " << name << " " << bytes.size();
}

void omitFile(Files& files, Random& random, std::ostringstream& what) {
  const std::string name = anyFile(random);
  files.erase(name);
  what << " omit " << name;
}

void garbleHeader(Files& files, Random& random, std::ostringstream& what) {
  const std::string name = uniform(random, 0, 1) ? "INDIV2.DAT" : "MARR2.DAT";
  if (!files.contains(name)) return;
  Bytes& bytes = files[name];
  if (bytes.size() < 11) return;
  if (uniform(random, 0, 1)) {
    for (std::size_t i = 0; i < std::min<std::size_t>(bytes.size(), 21); ++i)
      bytes[i] = static_cast<std::uint8_t>(uniform(random, 0, 255));
    what << " garbage header " << name;
  } else {
    std::string text = kHeaderTexts[uniform(random, 0, static_cast<int>(std::size(kHeaderTexts)) - 1)];
    text.resize(10, ' ');
    std::copy(text.begin(), text.end(), bytes.begin() + 1);
    what << " header " << name << " '" << text << "'";
  }
}

struct DamagedCopy {
  Files files;
  std::string what;
};

DamagedCopy damaged(const Files& original, Random& random) {
  using Damage = void (*)(Files&, Random&, std::ostringstream&);
  const Damage kinds[] = {flipBytes, setLink, setLink, setLink, setLink, truncateFile, garbleHeader, omitFile};
  DamagedCopy copy{original, {}};
  std::ostringstream what;
  for (int i = uniform(random, 1, 3); i > 0; --i)
    kinds[uniform(random, 0, static_cast<int>(std::size(kinds)) - 1)](copy.files, random, what);
  copy.what = what.str();
  return copy;
}

// --- Reading a damaged copy ---

// What the readings of one database gave: the error numbers seen and how often.
struct Outcomes {
  int successes = 0;
  std::map<int, int> errors;
};

// Success or a MerlixError are the two outcomes allowed; anything else is a fault.
void expectSound(Outcomes& outcomes, const std::string& context, const std::function<void()>& reading) {
  try {
    reading();
    ++outcomes.successes;
  } catch (const MerlixError& error) {
    ++outcomes.errors[error.number];
  } catch (const KeyScriptEnded&) {
    ADD_FAILURE() << context << ": waited for more keys than a sound run needs";
  } catch (const std::exception& error) {
    ADD_FAILURE() << context << ": " << error.what();
  } catch (...) {
    ADD_FAILURE() << context << ": an exception that is no MerlixError";
  }
}

std::size_t lineCount(const std::string& text) {
  std::size_t count = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++count;
  return count;
}

// The most lines a worksheet can have for files of these sizes: 20 marriages of 30 children,
// each child with every marriage of the file once, each of those with 30 grandchildren, and
// one line per notes byte of every notes record.
std::size_t worksheetLineBound(const Files& files) {
  const std::size_t marriages = static_cast<std::size_t>(slotsOf(files, "MARR2.DAT", kMarriageLength)) + 2;
  const std::size_t notes = static_cast<std::size_t>(slotsOf(files, "NOTES2.DAT", kNotesLength)) + 2;
  return 14 + 20 * (7 + 30 * (7 + marriages * (2 + 30 * 2))) + 2 + notes * kNotesLength;
}

struct Counts {
  std::int32_t individuals = 0;
  std::int32_t marriages = 0;
};

// The counts the shell would hold; a header the shell cannot read leaves the physical counts,
// so that the rest of the readings still run on the copy.
Counts readCounts(const std::string& dir, const Files& files, Outcomes& outcomes, const std::string& context) {
  Counts counts{static_cast<std::int32_t>(slotsOf(files, "INDIV2.DAT", kIndividualLength)),
                static_cast<std::int32_t>(slotsOf(files, "MARR2.DAT", kMarriageLength))};
  expectSound(outcomes, context + " INDIV2.DAT header",
              [&] { counts.individuals = readLastRecordNumber(hostDatabase(dir), DatabaseFile::Individuals); });
  expectSound(outcomes, context + " MARR2.DAT header",
              [&] { counts.marriages = readLastRecordNumber(hostDatabase(dir), DatabaseFile::Marriages); });
  return counts;
}

void readWorksheets(const std::string& dir, const Files& files, const Counts& counts, Outcomes& outcomes,
                    const std::string& context) {
  WorksheetSettings settings;
  // The counts as the shell holds them, which a damaged header may leave to the file sizes.
  Database database = hostDatabase(dir);
  database.individualCount = counts.individuals;
  database.marriageCount = counts.marriages;
  settings.printer.printNotes = true;
  const std::size_t bound = worksheetLineBound(files);
  // RINs up to the count and two past it, but never far past the records the file holds.
  const std::int64_t last =
      std::min<std::int64_t>(counts.individuals, slotsOf(files, "INDIV2.DAT", kIndividualLength)) + 2;
  IndividualRecord individual;
  MarriageRecord marriage;
  for (std::int32_t rin = 1; rin <= last; ++rin) {
    const std::string where = context + " RIN " + std::to_string(rin);
    expectSound(outcomes, where + " to a file", [&] {
      settings.outputTarget = OutputTarget::File;
      std::ostringstream stream;
      writeWorksheet(database, rin, individual, marriage, settings,
                     WorksheetDevices{.clock = kClock, .fileStream = &stream});
      const std::string sheet = stream.str();
      EXPECT_LE(lineCount(sheet), bound) << where;
      // A worksheet is written whole or not at all (a deleted individual).
      if (!sheet.empty()) {
        EXPECT_NE(sheet.find("Worksheet for "), std::string::npos) << where;
        EXPECT_NE(sheet.find("\r\nNOTES:\r\n"), std::string::npos) << where;
      }
    });
    expectSound(outcomes, where + " to the screen", [&] {
      settings.outputTarget = OutputTarget::Screen;
      MemoryTerminal terminal;
      terminal.press(key::kEnter);  // for the deleted-record message
      Console console{TextScreen{}, terminal};
      if (writeWorksheet(database, rin, individual, marriage, settings,
                         WorksheetDevices{.clock = kClock, .console = &console}) == WorksheetResult::Deleted)
        showDeletedRecordMessage(console);
    });
    expectSound(outcomes, where + " to the printer", [&] {
      settings.outputTarget = OutputTarget::Printer;
      MemoryPrinter printer;
      writeWorksheet(database, rin, individual, marriage, settings,
                     WorksheetDevices{.clock = kClock, .printer = &printer});
      EXPECT_EQ(printer.jobsFinished, printer.bytes.empty() ? 0 : 1) << where;
    });
  }
}

std::string upperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

void readNames(const std::string& dir, const Files& files, const Counts& counts, Outcomes& outcomes,
               const std::string& context) {
  const auto names = static_cast<std::int32_t>(std::min<std::int64_t>(slotsOf(files, "NAME2.DAT", kNameLength), 200));
  std::vector<std::string> texts{"NOT IN THE TREE", ""};
  for (std::int32_t n : {-1, -32768, 0, 32767, names, names + 1}) {
    expectSound(outcomes, context + " name " + std::to_string(n), [&] { lookUpName(hostDatabase(dir), n); });
  }
  for (std::int32_t n = 1; n < names; ++n) {
    expectSound(outcomes, context + " name " + std::to_string(n),
                [&] { texts.push_back(lookUpName(hostDatabase(dir), n)); });
  }
  for (const std::string& typed : texts) {
    const std::string where = std::string(context).append(" findName '").append(typed).append("'");
    expectSound(outcomes, where, [&] {
      MemoryTerminal terminal;
      terminal.press(key::kEnter);  // for the not-found message
      Console console{TextScreen{}, terminal};
      // As the search form asks: a text that is not there costs the not-found message.
      const std::int32_t found = findName(hostDatabase(dir), typed).value_or(0);
      if (found == 0) showNameNotFound(console);
      // A number found is one whose text is the typed one; not found costs the one key.
      if (found != 0) {
        EXPECT_EQ(upperAscii(lookUpName(hostDatabase(dir), found)), upperAscii(typed)) << where;
      }
      EXPECT_EQ(terminal.keys.size(), found != 0 ? 1u : 0u) << where;
    });
  }
  const std::int64_t last =
      std::min<std::int64_t>(counts.individuals, slotsOf(files, "INDIV2.DAT", kIndividualLength)) + 2;
  for (std::int32_t rin = 1; rin <= last; ++rin) {
    expectSound(outcomes, context + " full name of RIN " + std::to_string(rin), [&] {
      const IndividualRecord record = readIndividual(hostDatabase(dir), rin);
      fullName(hostDatabase(dir), record);
      for (int kind = kBirth; kind <= kBurial; ++kind) placeText(hostDatabase(dir), eventEntry(record, kind)).text();
    });
  }
}

// The empty form offers every record; a criterion of sex M only the men. The user refuses
// each candidate and goes on, so the scan runs to its end.
void readSearches(const std::string& dir, const Files& files, const Counts& counts, Outcomes& outcomes,
                  const std::string& context) {
  const std::int64_t slots = slotsOf(files, "INDIV2.DAT", kIndividualLength);
  const std::int64_t offers = std::min<std::int64_t>(counts.individuals, slots + 2);
  auto refuseEveryOne = [&](MemoryTerminal& terminal) {
    for (std::int64_t i = 0; i < offers; ++i) {
      terminal.press('N');
      terminal.press('Y');
    }
  };
  expectSound(outcomes, context + " search with the empty form", [&] {
    MemoryTerminal terminal;
    terminal.press(key::kF1);
    refuseEveryOne(terminal);
    Console console{TextScreen{}, terminal};
    IndividualRecord record;
    try {
      EXPECT_EQ(searchIndividual(hostDatabase(dir), console, kNormalColours, kAlertColours, record), 0) << context;
    } catch (const KeyScriptEnded&) {
      // Past the end of the file every slot reads as an empty record, which the empty form
      // offers up to the count of the header: only a header beyond the file runs out of keys.
      EXPECT_GT(counts.individuals, slots + 2) << context;
    }
  });
  expectSound(outcomes, context + " search for the men", [&] {
    MemoryTerminal terminal;
    refuseEveryOne(terminal);
    Console console{TextScreen{}, terminal};
    SearchCriteria criteria;
    criteria.fields[search_field::kSex].sex = "M";
    IndividualRecord record;
    EXPECT_EQ(scanIndividuals(hostDatabase(dir), console, kNormalColours, kAlertColours, criteria, record), 0)
        << context;
  });
}

// Reads one damaged copy every way and checks that its files are as they were written.
void readDamagedCopy(const std::string& dir, const DamagedCopy& copy, Outcomes& outcomes, const std::string& context) {
  writeFiles(dir, copy.files);
  const std::string where = context + copy.what;
  const Counts counts = readCounts(dir, copy.files, outcomes, where);
  readWorksheets(dir, copy.files, counts, outcomes, where);
  readNames(dir, copy.files, counts, outcomes, where);
  readSearches(dir, copy.files, counts, outcomes, where);
  EXPECT_TRUE(readFiles(dir) == copy.files) << where << ": the database files changed";
}

std::string summary(const Outcomes& outcomes) {
  std::ostringstream text;
  text << outcomes.successes << " readings ended normally; errors:";
  for (const auto& [number, count] : outcomes.errors) text << " " << number << " x" << count;
  return text.str();
}

// A family with every kind of link: parents, two marriages, children with marriages and
// grandchildren, notes over several records.
std::string familyDescription() {
  return R"(
person 1
  name Adam Bert /Cole/ Sr.
  sex M
  id A-1
  birth 12 JAN 1850 @ Ayton, Berks, Cumbria, England
  note First line of the notes.
  note )" +
         std::string(300, 'n') + R"(
person 2
  name Beth /Dane/
  birth ABT 1852 @ Ayton, , , England
person 3
  name Cara /Eads/
person 4
  name Dirk /Cole/
  sex M
  birth 1875
person 5
  name Emma /Cole/
  death 1 FEB 1950 @ Ayton
person 6
  name Fred /Gray/
  sex M
person 7
  name Gail /Cole/
  note Born in the spring.
person 8
  name Hugh /Gray/
  sex M
person 9
  name Gone /Away/
  sex D
person 10
  name Ivor /Cole/
  sex M
family 1
  husband 10
  children 1
family 2
  husband 1
  wife 2
  children 4 5
  marriage 3 MAR 1873 @ Ayton, Berks
family 3
  husband 1
  wife 3
  children 7
family 4
  husband 6
  wife 5
  children 8
  marriage 1899
)";
}

const char* const kTiny = R"(
person 1
  name Ann /Bell/
person 2
  name Ben /Bell/
  sex M
family 1
  husband 2
  wife 1
  children 2
)";

struct RandomRun {
  const char* name;
  Files (*files)();
  unsigned seed;
  int copies;
};

void PrintTo(const RandomRun& run, std::ostream* out) { *out << run.name; }

Files familyFiles() { return builtFiles(familyDescription()); }
Files tinyFiles() { return builtFiles(kTiny); }

class DamagedDatabase : public ::testing::TestWithParam<RandomRun> {};

TEST_P(DamagedDatabase, EveryReadingEndsInItsResultOrAnError) {
  const Files original = GetParam().files();
  Scratch scratch;
  ASSERT_FALSE(scratch.dir().empty());
  Random random(GetParam().seed);
  Outcomes outcomes;
  for (int copy = 0; copy < GetParam().copies; ++copy) {
    readDamagedCopy(scratch.dir(), damaged(original, random), outcomes, "copy " + std::to_string(copy) + ":");
    if (HasFailure()) break;
  }
  std::cout << GetParam().name << ": " << summary(outcomes) << "\n";
  // The damage reaches the readers: links below 1 end in 63, and most readings still work.
  EXPECT_GT(outcomes.errors[kBadRecordNumber], 0);
  EXPECT_GT(outcomes.successes, 0);
}

const RandomRun kRandomRuns[] = {
    {"Family", familyFiles, 1995, 100},
    {"Tiny", tinyFiles, 24, 60},
    {"Sample", sampleFiles, 2084, 40},
};

INSTANTIATE_TEST_SUITE_P(Seeds, DamagedDatabase, ::testing::ValuesIn(kRandomRuns),
                         [](const ::testing::TestParamInfo<RandomRun>& entry) { return entry.param.name; });

// Hand-made damage: each link below 1 that a worksheet follows ends in 63 for the error trap.
struct BadLinkCase {
  const char* name;
  std::string record;  // "person 1", "family 2": the block of the Ash family to damage
  std::string field;   // a "set" line of the builder: field and value
  int error = kBadRecordNumber;
};

void PrintTo(const BadLinkCase& c, std::ostream* out) { *out << c.name; }

const BadLinkCase kBadLinkCases[] = {
    {"SoundLinksGiveTheWorksheet", "person 1", "parentsMarriage 3", 0},
    {"ParentsMarriage", "person 1", "parentsMarriage -1"},
    {"NextMarriage", "family 1", "husbandNextMarriage -1"},
    {"Spouse", "family 1", "wife -32768"},
    {"ChildChainHead", "family 1", "childChainHead -3"},
    {"NextSibling", "person 3", "nextSibling -1"},
    {"ChildsNextMarriage", "family 2", "husbandNextMarriage -2"},
    {"ChildsSpouse", "family 2", "wife -1"},
    {"GrandchildChainHead", "family 2", "childChainHead -1"},
    {"GrandchildNextSibling", "person 5", "nextSibling -9"},
    {"Surname", "person 1", "surname -1"},
    {"SpousesTitle", "person 2", "title -7"},
    {"ChildsGivenName", "person 3", "given1 -1"},
};

class BadLink : public ::testing::TestWithParam<BadLinkCase> {};

TEST_P(BadLink, EndsTheWorksheetWithItsError) {
  const testing::TempDatabase database(testing::ashFamilyWith(GetParam().record, "set " + GetParam().field));
  const std::string& dir = database.dir;
  const Files before = readFiles(dir);
  WorksheetSettings settings;
  settings.outputTarget = OutputTarget::File;
  std::ostringstream stream;
  IndividualRecord individual;
  MarriageRecord marriage;
  int number = 0;
  try {
    writeWorksheet(openedDatabase(dir), 1, individual, marriage, settings,
                   WorksheetDevices{.clock = kClock, .fileStream = &stream});
  } catch (const MerlixError& error) {
    number = error.number;
  }
  EXPECT_EQ(number, GetParam().error);
  if (number == 0) {
    EXPECT_NE(stream.str().find("        Grandchild: (F) Ed ASH\r\n"), std::string::npos) << stream.str();
  }
  EXPECT_TRUE(readFiles(dir) == before);
}

INSTANTIATE_TEST_SUITE_P(Links, BadLink, ::testing::ValuesIn(kBadLinkCases),
                         [](const ::testing::TestParamInfo<BadLinkCase>& entry) { return entry.param.name; });

struct ProgramRun {
  bool exited = false;  // false: ended by a signal
  int status = -1;
  std::string err;
};

// The batch program under a time limit: a hang ends with 124 from timeout.
ProgramRun runBatch(const std::string& database, const std::string& rins, const std::string& scratch) {
  const std::string command = "timeout 20 '" MERLIX_BINARY "' '" + database + "' --notes --rin " + rins +
                              " </dev/null >'" + scratch + "out' 2>'" + scratch + "err'";
  const int raw = std::system(command.c_str());
  ProgramRun run;
  run.exited = WIFEXITED(raw);
  run.status = run.exited ? WEXITSTATUS(raw) : -1;
  const Bytes err = readBytes(scratch + "err");
  run.err.assign(err.begin(), err.end());
  return run;
}

TEST(DamagedDatabaseBatch, EndsWithStatusZeroOrOneAndAMessage) {
  const Files original = sampleFiles();
  Scratch database;
  Scratch output;
  ASSERT_FALSE(database.dir().empty());
  ASSERT_FALSE(output.dir().empty());
  Random random(1852);
  for (int copy = 0; copy < 6; ++copy) {
    const DamagedCopy damagedCopy = damaged(original, random);
    // The location check wants NAME2.DAT; without it the run would end before the reading.
    Files files = damagedCopy.files;
    files.try_emplace("NAME2.DAT");
    writeFiles(database.dir(), files);
    std::string rins = "1";
    for (int rin = 2; rin <= slotsOf(files, "INDIV2.DAT", kIndividualLength) + 1; ++rin)
      rins += "," + std::to_string(rin);
    const ProgramRun run = runBatch(database.dir(), rins, output.dir());
    const std::string where = "copy " + std::to_string(copy) + ":" + damagedCopy.what;
    ASSERT_TRUE(run.exited) << where;
    EXPECT_TRUE(run.status == 0 || run.status == 1) << where << ": status " << run.status << "\n" << run.err;
    if (run.status == 1) {
      EXPECT_FALSE(run.err.empty()) << where;
    }
    EXPECT_TRUE(readFiles(database.dir()) == files) << where << ": the database files changed";
  }
}

}  // namespace
}  // namespace merlix
