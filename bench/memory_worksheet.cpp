#include "memory_worksheet.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <unordered_set>

#include "database/dates.h"
#include "database/records.h"
#include "database/soundex.h"
#include "platform/ascii_text.h"

namespace merlix::bench {
namespace {

const std::string kUnknownName(27, '_');
const std::string kNoPlace(12, '_');
const std::string kNoGivenName = std::string(16, '_') + " ";

std::vector<std::uint8_t> wholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::int32_t headerNumber(const std::vector<std::uint8_t>& file) {
  std::int32_t value = 0;
  std::size_t i = 1;
  while (i <= 10 && i < file.size() && file[i] == ' ') ++i;
  for (; i <= 10 && i < file.size() && file[i] >= '0' && file[i] <= '9'; ++i) value = value * 10 + (file[i] - '0');
  return value;
}

// Slot n of a file image; a slot past the end reads as zero bytes.
template <std::size_t Length>
std::array<std::uint8_t, Length> slot(const std::vector<std::uint8_t>& file, std::int32_t number) {
  std::array<std::uint8_t, Length> bytes{};
  std::size_t offset = static_cast<std::size_t>(number) * Length;
  if (offset < file.size())
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), std::min(Length, file.size() - offset),
                bytes.begin());
  return bytes;
}

struct Writer {
  const DatabaseImage& image;
  std::string bytes;
  int column = 0;

  IndividualRecord individual(std::int32_t rin) const {
    return decodeIndividual(slot<kIndividualLength>(image.individual, rin));
  }
  MarriageRecord marriage(std::int32_t number) const {
    return decodeMarriage(slot<kMarriageLength>(image.marriage, number));
  }

  std::string name(std::int32_t number) const {
    if (number == 0) return {};
    auto record = slot<kNameLength>(image.name, number);
    auto first = record.begin() + 2;
    return withoutTrailingBlanks(std::string(first, std::find(first, first + 17, std::uint8_t{0})));
  }
  std::string fullName(const IndividualRecord& r) const {
    std::string text = upperAscii(name(r.surname));
    for (std::int32_t given : {r.given3, r.given2}) {
      std::string part = name(given);
      if (!part.empty()) text = part.append(" ").append(text);
    }
    std::string first = name(r.given1);
    text = (first.empty() ? std::string(kNoGivenName) : first.append(" ")).append(text);
    if (r.title != 0) text.append(" ").append(name(r.title));
    return withoutTrailingBlanks(text);
  }
  std::string place(const EventEntry& e) const {
    auto part = [&](std::int32_t n) { return n != 0 ? name(n) : kNoPlace; };
    std::string text = part(e.place1) + ", " + part(e.place2) + ", " + part(e.place3);
    if (e.place4 != 0) text += ", " + name(e.place4);
    return text;
  }
  std::string event(const char* label, const EventEntry& e) const {
    return label + dateText(e.date) + " at " + place(e);
  }

  void line(std::string_view text) {
    bytes += text;
    bytes += "\r\n";
    column = 0;
  }
  void put(std::string_view text) {
    bytes += text;
    column += static_cast<int>(text.size());
  }
  void tab(int c) {
    if (column > c - 1) {
      bytes += "\r\n";
      column = 0;
    }
    bytes.append(static_cast<std::size_t>(c - 1 - column), ' ');
    column = c - 1;
  }
  void events(const std::string& indent, const IndividualRecord& r) {
    line(indent + event("Birth:", r.birth));
    line(indent + event("Christening:", r.christening));
    line(indent + event("Death:", r.death));
    line(indent + event("Burial:", r.burial));
  }

  void grandchildren(std::int32_t head) {
    std::array<std::int32_t, 30> slots{};
    slots[0] = head;
    for (std::size_t k = 0; k < slots.size() && slots[k] != 0; ++k)
      if (k + 1 < slots.size()) slots[k + 1] = individual(slots[k]).nextSibling;
    for (std::size_t k = slots.size(); k-- > 0;) {
      if (slots[k] == 0) continue;
      IndividualRecord g = individual(slots[k]);
      line("        Grandchild: (" + std::string(1, g.sex) + ") " + fullName(g));
      line("          " + event("Birth:", g.birth));
    }
  }

  void childMarriages(std::int32_t first, char sex) {
    std::set<std::int32_t> seen;
    for (std::int32_t number = first; number != 0 && seen.insert(number).second;) {
      MarriageRecord m = marriage(number);
      std::int32_t spouse = sex == 'M' ? m.wife : m.husband;
      line("    Marriage date:" + dateText(m.marriage.date) + " at " + place(m.marriage));
      line("    Spouse: " + (spouse != 0 ? fullName(individual(spouse)) : kUnknownName));
      grandchildren(m.childChainHead);
      number = sex == 'M' ? m.husbandNextMarriage : m.wifeNextMarriage;
    }
  }

  void children(std::int32_t head) {
    std::array<std::int32_t, 30> slots{};
    slots[0] = head;
    for (std::size_t k = 0; k < slots.size() && slots[k] != 0; ++k)
      if (k + 1 < slots.size()) slots[k + 1] = individual(slots[k]).nextSibling;
    for (std::size_t k = slots.size(); k-- > 0;) {
      if (slots[k] == 0) continue;
      IndividualRecord c = individual(slots[k]);
      line("");
      line("  Child: (" + std::string(1, c.sex) + ") " + fullName(c));
      events("    ", c);
      if (c.ownMarriage > 0 && c.ownMarriage <= image.marriageCount) {
        childMarriages(c.ownMarriage, c.sex);
      } else {
        line("    No marriage");
      }
    }
  }

  void marriages(std::int32_t first, char sex) {
    const bool man = sex == 'M';
    std::int32_t number = first;
    for (int k = 0; k < 20 && (k == 0 || number != 0); ++k) {
      MarriageRecord m = marriage(number);
      std::int32_t spouse = man ? m.wife : m.husband;
      number = man ? m.husbandNextMarriage : m.wifeNextMarriage;
      if (spouse == 0 && m.childChainHead == 0) continue;
      if (spouse != 0) {
        IndividualRecord s = individual(spouse);
        line("");
        line("Marriage date:" + dateText(m.marriage.date) + " at " + place(m.marriage));
        line("Spouse: " + fullName(s));
        events("  ", s);
      }
      children(m.childChainHead);
    }
  }

  void notes(std::int32_t first) {
    line("");
    line("NOTES:");
    std::unordered_set<std::int32_t> visited;
    for (std::int32_t n = first; n > 0 && visited.insert(n).second;) {
      auto record = slot<kNotesLength>(image.notes, n);
      n = readWord(record, 0);
      for (std::size_t i = 2; i < record.size(); ++i) {
        std::uint8_t byte = record[i];
        if (byte == 1 || (byte == 0 && record[i - 1] != 0)) {
          bytes += "\r\n";
        } else if (byte != 0) {
          bytes += static_cast<char>(byte);
        }
      }
    }
  }
};

}  // namespace

DatabaseImage readDatabaseImage(const std::string& directory) {
  DatabaseImage image{wholeFile(directory + "NAME2.DAT"), wholeFile(directory + "INDIV2.DAT"),
                      wholeFile(directory + "MARR2.DAT"), wholeFile(directory + "NOTES2.DAT")};
  image.individualCount = headerNumber(image.individual);
  image.marriageCount = headerNumber(image.marriage);
  return image;
}

std::string memoryWorksheet(const DatabaseImage& image, std::int32_t rin, const Clock& clock, bool printNotes) {
  Writer w{image, {}, 0};
  const IndividualRecord self = w.individual(rin);
  const std::string title = "Worksheet for " + w.fullName(self);
  std::string father = kUnknownName, mother = kUnknownName;
  if (self.parentsMarriage != 0) {
    MarriageRecord parents = w.marriage(self.parentsMarriage);
    auto parent = [&](std::int32_t p) {
      return p > 0 && p <= image.individualCount ? w.fullName(w.individual(p)) : kUnknownName;
    };
    father = parent(parents.husband);
    mother = parent(parents.wife);
  }
  w.line(std::string(title.size() < 80 ? (80 - title.size()) / 2 : 0, ' ') + title);
  w.put("RIN: " + signedNumberText(rin));
  w.tab(20);
  w.put("Sex: " + std::string(1, self.sex));
  w.tab(30);
  w.put("Soundex: " + soundexCode(w.name(self.surname)));
  w.tab(50);
  w.put("ID: " + withoutTrailingBlanks(std::string_view(self.idText.data(), self.idText.size())));
  w.tab(69);
  w.put(todayText(clock));
  w.line("");
  w.line("");
  w.line("Father: " + father);
  w.line("");
  w.line("Mother: " + mother);
  w.line("");
  w.events("", self);
  if (self.ownMarriage > 0 && self.ownMarriage <= image.marriageCount) {
    w.marriages(self.ownMarriage, self.sex);
  } else {
    w.line("  No marriage");
  }
  if (printNotes) w.notes(self.firstNotes);
  return std::move(w.bytes);
}

}  // namespace merlix::bench
