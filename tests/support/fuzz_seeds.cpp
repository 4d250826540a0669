/*
 * Builds starting inputs in the layouts that the functions of fuzz_inputs.cpp take apart.
 * Descriptions are built into database files in a temporary directory and read back as strings,
 * which then serve the worksheet and the names targets; settings, lists, dates and surnames are
 * made directly. A change to how an input is carved must be followed here, or the seeds no longer
 * mean what they were made for.
 */
#include "support/fuzz_seeds.h"

#include <array>
#include <fstream>
#include <sstream>

#include "builder/date_packing.h"
#include "builder/paf_builder.h"
#include "shell/configuration.h"
#include "support/host_text.h"
#include "support/temp_dir.h"

namespace merlix::fuzzing {
namespace {

// Descriptions in the builder's language. The set, namerecord, header and truncate lines are what
// put the damage into the second and third.
const char* const kFamilies[] = {
    // Parents, two marriages, children, grandchildren, notes.
    R"(
person 1
  name John Paul /Smith/ Jr
  sex M
  id J1
  birth 12 JAN 1890 @ Boston, Suffolk, Massachusetts, USA
  death ABT 1950
  note "Seen in the 1900 census."
person 2
  name Mary /Jones/
  birth 3 MAR 1892 @ Salem
person 3
  name Anne /Smith/
  birth 1920
person 4
  name Ruth /Hall/
person 5
  name Tom /Smith/
  sex M
person 6
  name Ida /Moss/
person 7
  name Gus /Smith/
  sex M
  birth 2 FEB 1940/41
family 1
  husband 1
  wife 2
  children 3 5
  marriage 18 MAY 1915 @ Boston
family 2
  husband 1
  wife 4
family 3
  husband 5
  wife 6
  children 7
family 4
  husband 8
  children 1
person 8
  name Old /Smith/
  sex M
)",
    // Loops everywhere: marriage chain, child chain, notes chain, name tree.
    R"(
person 1
  name Pat /Loop/
  sex M
  set firstNotes 1
person 2
  name Kid /Loop/
  sex M
person 3
  name Other /Loop/
  set nextSibling 2
family 1
  husband 1
  children 2 3
  set husbandNextMarriage 1
family 2
  husband 2
  children 3
  set husbandNextMarriage 2
notes 1
  next 2
  text "one"
notes 2
  next 1
  text "two"
namerecord 1 2 2 Loop
namerecord 2 1 1 Pat
)",
    // Links out of range, a deleted individual, a short file.
    R"(
person 1
  name A /X/
  set parentsMarriage 9
  set ownMarriage -1
person 2
  name B /X/
  sex D
header INDIV2.DAT "    40"
truncate MARR2.DAT 20
)",
};

// Low byte first, as Carver::word reads it: 300 gives 0x2C 0x01. Bits above the lowest 16 are
// lost.
std::string le16(unsigned value) { return {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff)}; }

using merlix::testing::readFile;

// The four files of a built database.
std::array<std::string, 4> built(const std::string& description) {
  // The files are read into strings before dir goes out of scope, so the seeds do not depend on
  // the directory.
  const testing::TempDir dir{"merlix-seed"};
  pafbuild::buildDatabase(description, dir.dir());
  std::array<std::string, 4> files;
  const char* names[] = {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"};
  for (std::size_t i = 0; i < files.size(); ++i) files[i] = readFile(dir.dir() + names[i]);
  return files;
}

// A worksheet input (see fuzz_inputs.h) for these files.
std::string worksheetSeed(const std::array<std::string, 4>& files, unsigned rin, unsigned flags,
                          const std::array<unsigned, 6>& measures) {
  // Only three lengths are written, as the fourth file is whatever follows. Each of those three
  // files must be shorter than 65535 bytes: 0xFFFF would mark it as left out, and a longer one
  // would have its length cut.
  std::string seed = le16(rin) + static_cast<char>(flags);
  for (unsigned measure : measures) seed += static_cast<char>(measure);
  for (std::size_t i = 0; i < 3; ++i) seed += le16(static_cast<unsigned>(files[i].size()));
  for (const std::string& file : files) seed += file;
  return seed;
}

std::string packed(const char* date) {
  const pafbuild::PackedDate bytes = pafbuild::packDate(date);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::map<std::string, std::vector<std::string>> fuzzSeeds(const std::string& sampleDescription) {
  std::map<std::string, std::vector<std::string>> seeds;

  // The sample goes first, so its seeds stand first under each target that uses databases.
  std::vector<std::array<std::string, 4>> databases{built(sampleDescription)};
  for (const char* family : kFamilies) databases.push_back(built(family));
  const std::array<unsigned, 6> defaults{6, 6, 0, 0, 66, 80};
  const std::array<unsigned, 6> narrow{0, 2, 9, 10, 20, 132};
  for (const auto& files : databases) {
    seeds["worksheet"].push_back(worksheetSeed(files, 1, 0, defaults));
    // These flags come to 39: printer, compressed, one on code and one off code. Those of the next
    // seed come to 23: printer, compressed, five on codes and no off code.
    seeds["worksheet"].push_back(worksheetSeed(files, 1, 1 | 2 | 1 << 2 | 1 << 5, defaults));
    seeds["worksheet"].push_back(worksheetSeed(files, 2, 1 | 2 | 5 << 2, narrow));
  }

  PrinterSettings changed;
  changed.compressed = true;
  changed.compressedOnCount = 2;
  // Only the first two codes are within the count of 2; the others try codes that lie past it.
  changed.compressedOnCodes = {27, 15, 0, 255, 7};
  changed.compressedOffCount = 0;
  changed.topMargin = 120;
  changed.paperWidth = 132;
  changed.printNotes = false;
  const std::string start = configurationText(PrinterSettings{});
  // After the two regular texts come one cut short by three characters, one with a line too many,
  // and one with bare line feeds and blanks around a number.
  seeds["configuration"] = {start, configurationText(changed), start.substr(0, start.size() - 3), start + "extra\r\n",
                            "c\n 1\n\\015\n 1 \n\\018\n6\n6\n0\n0\n66\n80\nY"};

  seeds["rin_list"] = {"12\r\n7\r\n12\r\n", "12,7", "  12 ,, 7\n", "12\nabc\n1x\n\n", "-3\n99999999999\n",
                       // The literal is split to end the \x1a escape before "after".
                       // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
                       "12\r\n7\r\n\x1a"
                       "after",
                       "1-3,5 7"};

  for (const char* date :
       {"12 JAN 1890", "ABT 1821", "BEF MAR 1750", "12 FEB 1750/51", "AFT 2 NOV 1889", "SEE NOTES", "STILLBORN", "-"}) {
    // The packed bytes lead and the same date as typed follows, so one seed serves both halves of
    // datesInput.
    seeds["dates"].push_back(packed(date) + date);
  }

  seeds["soundex"] = {"Robert", "Tymczak", "Pfister", "Ashcraft", "O'Brien", "van Dyke", "Lee", "", "123"};

  for (const auto& files : databases) {
    for (const char* name : {"Thornbury", "SMITH", "loop", "Nobody"})
      seeds["names"].push_back(std::string(1, static_cast<char>(std::string(name).size())) + name + files[0]);
  }
  return seeds;
}

}  // namespace merlix::fuzzing
