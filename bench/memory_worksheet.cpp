/*
 * Produces the text of one worksheet purely from memory. readDatabaseImage loads the four files
 * and prepares the name texts; memoryWorksheet then appends line after line to the caller's string
 * through a Writer, which follows record numbers from person to marriage to children and
 * grandchildren. Records are not decoded beforehand: small views read each field from the image
 * bytes when it is needed, so the image must outlive them. Numbers outside an image or the name
 * table read as zero bytes or empty text, and the walks along chains are bounded, so damaged links
 * still come to an end.
 */
#include "memory_worksheet.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <span>
#include <string_view>
#include <unordered_set>

#include "database/dates.h"
#include "database/records.h"
#include "database/soundex.h"
#include "platform/ascii_text.h"

namespace merlix::bench {
namespace {

const std::string kUnknownName(27, '_');
const std::string kNoPlace(12, '_');
// Ends in the blank that parts it from the surname.
const std::string kNoGivenName = std::string(16, '_') + " ";

std::vector<std::uint8_t> wholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads the number in bytes 1 to 10 of a file: leading blanks are skipped and the first byte that
// is not a digit ends it. "     32767" gives 32767, a field without digits gives 0.
std::int32_t headerNumber(const std::vector<std::uint8_t>& file) {
  std::int32_t value = 0;
  std::size_t i = 1;
  while (i <= 10 && i < file.size() && file[i] == ' ') ++i;
  for (; i <= 10 && i < file.size() && file[i] >= '0' && file[i] <= '9'; ++i) value = value * 10 + (file[i] - '0');
  return value;
}

// Takes the place of a slot outside the image, so that field readers need no check of their own.
const std::array<std::uint8_t, kNotesLength> kZeroSlot{};

// Slot n of a file image, in place (the images carry a record of zero bytes past their end);
// a slot wholly past the end reads as zero bytes.
const std::uint8_t* slot(const std::vector<std::uint8_t>& file, std::int32_t number, std::size_t length) {
  // A negative number wraps round here, but the test of number below comes first and the offset is
  // then not used.
  const std::size_t offset = static_cast<std::size_t>(number) * length;
  return number >= 0 && offset + length <= file.size() ? file.data() + offset : kZeroSlot.data();
}

std::int32_t word(const std::uint8_t* bytes, std::size_t offset) {
  // Low byte first, with sign: 34 12 (hex) is 4660 and FF FF is -1. The 16-bit cast is what makes
  // the upper half negative.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8));
}

// The fields of a record where they lie.
struct Individual {
  const std::uint8_t* bytes;
  std::int32_t surname() const { return word(bytes, 0); }
  // k runs from 1 to 3, at bytes 2, 4 and 6.
  std::int32_t given(int k) const { return word(bytes, 2 * static_cast<std::size_t>(k)); }
  std::int32_t title() const { return word(bytes, 8); }
  char sex() const { return static_cast<char>(bytes[10]); }
  // kind runs from 1 to 4 in the order of the labels in events(), 12 bytes each, so they start at
  // 11, 23, 35 and 47. An event is 4 bytes of date and then four name numbers for the place.
  const std::uint8_t* event(int kind) const { return bytes + 11 + 12 * static_cast<std::size_t>(kind - 1); }
  std::int32_t nextSibling() const { return word(bytes, 74); }
  std::int32_t ownMarriage() const { return word(bytes, 76); }
  std::int32_t parentsMarriage() const { return word(bytes, 78); }
  std::string_view idText() const { return {reinterpret_cast<const char*>(bytes + 80), 10}; }
  std::int32_t firstNotes() const { return word(bytes, 90); }
};

// One marriage lies on two chains, the husband's and the wife's, each with its own link. Whoever
// walks a chain must keep to the side of the person it started from.
struct Marriage {
  const std::uint8_t* bytes;
  std::int32_t husband() const { return word(bytes, 0); }
  std::int32_t wife() const { return word(bytes, 2); }
  std::int32_t childChainHead() const { return word(bytes, 4); }
  const std::uint8_t* event() const { return bytes + 6; }
  std::int32_t husbandNext() const { return word(bytes, 23); }
  std::int32_t wifeNext() const { return word(bytes, 25); }
};

DateWords dateOf(const std::uint8_t* event) { return dateWords(std::span<const std::uint8_t>(event, 4)); }

// Most events are not known at all: twelve zero bytes.
bool unknown(const std::uint8_t* event) {
  return std::all_of(event, event + 12, [](std::uint8_t byte) { return byte == 0; });
}
const std::string_view kUnknownEvent = " ___ ____ _____ at ____________, ____________, ____________";

// Every line is built once, in place at the end of the output; names come from the table of
// texts made beforehand.
struct Writer {
  const DatabaseImage& image;
  std::string& out;

  Individual individual(std::int32_t rin) const { return {slot(image.individual, rin, kIndividualLength)}; }
  Marriage marriage(std::int32_t number) const { return {slot(image.marriage, number, kMarriageLength)}; }

  std::string_view name(std::int32_t number) const {
    // Number 0 means no name, and slot 0 of the file holds the header, so its entry in the table
    // must not be handed out.
    if (number <= 0 || static_cast<std::size_t>(number) >= image.names.size()) return {};
    return image.names[static_cast<std::size_t>(number)];
  }
  std::string_view surname(std::int32_t number) const {
    if (number <= 0 || static_cast<std::size_t>(number) >= image.surnames.size()) return {};
    return image.surnames[static_cast<std::size_t>(number)];
  }
  void endLine() { out += "\r\n"; }
  void fullName(Individual r) {
    // Marks where the name begins, so that trimming at the end cannot eat the blank of a label
    // such as "Spouse: " before it.
    const std::size_t start = out.size();
    const std::string_view first = name(r.given(1));
    if (first.empty()) {
      out += kNoGivenName;
    } else {
      out += first;
      out += ' ';
    }
    // A missing middle part is left out with its blank. "John" with only the surname "SMITH" gives
    // "John SMITH"; without a surname the blank after "John" is trimmed.
    for (int k : {2, 3}) {
      const std::string_view part = name(r.given(k));
      if (part.empty()) continue;
      out += part;
      out += ' ';
    }
    out += surname(r.surname());
    if (r.title() != 0) {
      out += ' ';
      out += name(r.title());
    }
    while (out.size() > start && out.back() == ' ') out.pop_back();
  }
  void placePart(std::int32_t number) {
    // Only number 0 gives the underscores; a number whose text is empty adds nothing.
    if (number == 0) {
      out += kNoPlace;
    } else {
      out += name(number);
    }
  }
  void event(std::string_view label, const std::uint8_t* e) {
    out += label;
    if (unknown(e)) {
      out += kUnknownEvent;
      return;
    }
    out += dateOf(e).view();
    out += " at ";
    placePart(word(e, 4));
    out += ", ";
    placePart(word(e, 6));
    out += ", ";
    placePart(word(e, 8));
    // The fourth part is optional and, unlike the first three, leaves no underscores when it is
    // missing.
    if (word(e, 10) != 0) {
      out += ", ";
      out += name(word(e, 10));
    }
  }
  void events(std::string_view indent, Individual r) {
    static constexpr std::array<std::string_view, 4> kLabels{"Birth:", "Christening:", "Death:", "Burial:"};
    for (int kind = 1; kind <= 4; ++kind) {
      out += indent;
      event(kLabels[static_cast<std::size_t>(kind - 1)], r.event(kind));
      endLine();
    }
  }
  // Fills slots with the chain from head, at most 30 of it; gives how many.
  std::size_t chain(std::int32_t head, std::array<std::int32_t, 30>& slots) const {
    slots[0] = head;
    std::size_t k = 0;
    // Leaves k at the ending zero or at the last slot. The chain 5, 9, 0 stops with k = 2 and
    // gives 2; a chain of 30 or more, or one that runs in a circle, stops at k = 29 with a number
    // still there and gives 30. Head 0 gives 0.
    while (k + 1 < slots.size() && slots[k] != 0) {
      slots[k + 1] = individual(slots[k]).nextSibling();
      ++k;
    }
    return slots[k] != 0 ? k + 1 : k;
  }

  void grandchildren(std::int32_t head) {
    std::array<std::int32_t, 30> slots;
    // From the last of the chain back to its head. Only the slots that chain() counted may be
    // read, since the rest of the array is not set.
    for (std::size_t k = chain(head, slots); k-- > 0;) {
      const Individual g = individual(slots[k]);
      out += "        Grandchild: (";
      out += g.sex();
      out += ") ";
      fullName(g);
      endLine();
      out += "          ";
      event("Birth:", g.event(1));
      endLine();
    }
  }

  void childMarriages(std::int32_t first, char sex) {
    // A chain that runs back into itself ends at the marriage written already.
    std::array<std::int32_t, 20> seen{};
    std::size_t seenCount = 0;
    for (std::int32_t number = first;
         number != 0 && seenCount < seen.size() &&
         std::find(seen.begin(), seen.begin() + seenCount, number) == seen.begin() + seenCount;) {
      seen[seenCount++] = number;
      const Marriage m = marriage(number);
      // Any sex other than 'M' is taken as the wife's side, here and for the next link below.
      const std::int32_t spouse = sex == 'M' ? m.wife() : m.husband();
      event("    Marriage date:", m.event());
      endLine();
      out += "    Spouse: ";
      if (spouse != 0) {
        fullName(individual(spouse));
      } else {
        out += kUnknownName;
      }
      endLine();
      grandchildren(m.childChainHead());
      number = sex == 'M' ? m.husbandNext() : m.wifeNext();
    }
  }

  // Writes the children in reverse chain order, each with events, marriages and the grandchildren
  // of those marriages.
  void children(std::int32_t head) {
    std::array<std::int32_t, 30> slots;
    for (std::size_t k = chain(head, slots); k-- > 0;) {
      const Individual c = individual(slots[k]);
      out += "\r\n  Child: (";
      out += c.sex();
      out += ") ";
      fullName(c);
      endLine();
      events("    ", c);
      // The number is checked against the header's count, not just against zero, so a link past
      // the last marriage is written as no marriage.
      if (c.ownMarriage() > 0 && c.ownMarriage() <= image.marriageCount) {
        childMarriages(c.ownMarriage(), c.sex());
      } else {
        out += "    No marriage\r\n";
      }
    }
  }

  void marriages(std::int32_t first, char sex) {
    const bool man = sex == 'M';
    std::int32_t number = first;
    // At most 20 steps, which also ends a chain that runs in a circle. Unlike childMarriages, it
    // does not look for repeats.
    for (int k = 0; k < 20 && (k == 0 || number != 0); ++k) {
      const Marriage m = marriage(number);
      const std::int32_t spouse = man ? m.wife() : m.husband();
      // The link is taken before the continue below, or a skipped marriage would be met again at
      // each step.
      number = man ? m.husbandNext() : m.wifeNext();
      // A marriage with neither spouse nor children writes nothing, though it uses up one of the
      // 20 steps. With children alone, only they are written.
      if (spouse == 0 && m.childChainHead() == 0) continue;
      if (spouse != 0) {
        const Individual s = individual(spouse);
        out += "\r\n";
        event("Marriage date:", m.event());
        out += "\r\nSpouse: ";
        fullName(s);
        endLine();
        events("  ", s);
      }
      children(m.childChainHead());
    }
  }

  void notes(std::int32_t first) {
    out += "\r\nNOTES:\r\n";
    std::unordered_set<std::int32_t> visited;
    // Stops at a link that is zero, negative or seen already.
    for (std::int32_t n = first; n > 0 && visited.insert(n).second;) {
      const std::uint8_t* record = slot(image.notes, n, kNotesLength);
      // n moves on to the next record here, while record still points at the one whose text
      // follows.
      n = word(record, 0);
      for (std::size_t i = 2; i < kNotesLength; ++i) {
        const std::uint8_t byte = record[i];
        // A 1 is a line break, and so is the first zero after text; further zeros add nothing. The
        // bytes A 1 B 0 0 give two lines, "A" and "B".
        if (byte == 1 || (byte == 0 && record[i - 1] != 0)) {
          out += "\r\n";
        } else if (byte != 0) {
          out += static_cast<char>(byte);
        }
      }
    }
  }

  // Blanks up to column c (from 1), on a new line when the text is past it already.
  void tab(std::size_t& lineStart, std::size_t c) {
    // Column c has c - 1 characters before it. After "RIN: 5", which is 6 long, column 20 needs 13
    // blanks. On a break lineStart moves too, so later columns are counted from the new line.
    if (out.size() - lineStart > c - 1) {
      out += "\r\n";
      lineStart = out.size();
    }
    out.append(c - 1 - (out.size() - lineStart), ' ');
  }
};

std::vector<std::uint8_t> padded(std::vector<std::uint8_t> file) {
  // The zeros let a record cut off at the end of the file be read in place. Whoever needs the
  // file's own length must take kNotesLength off again, as the name table does.
  file.resize(file.size() + kNotesLength, 0);
  return file;
}

}  // namespace

DatabaseImage readDatabaseImage(const std::string& directory) {
  DatabaseImage image;
  image.name = padded(wholeFile(directory + "NAME2.DAT"));
  image.individual = padded(wholeFile(directory + "INDIV2.DAT"));
  image.marriage = padded(wholeFile(directory + "MARR2.DAT"));
  image.notes = padded(wholeFile(directory + "NOTES2.DAT"));
  image.individualCount = headerNumber(image.individual);
  image.marriageCount = headerNumber(image.marriage);
  // The table of texts: each text up to its zero byte, without trailing blanks; surnames in
  // capitals.
  const std::size_t count = (image.name.size() - kNotesLength) / kNameLength;
  image.texts.reserve(2 * count);
  // Starts at slot 0, although that is the header, so that a name number is its own index in the
  // tables.
  for (std::size_t n = 0; n < count; ++n) {
    const auto* first = reinterpret_cast<const char*>(image.name.data() + n * kNameLength + 2);
    // At most 17 bytes after the leading two; a text that fills them has no zero byte.
    std::string_view text(first, static_cast<std::size_t>(std::find(first, first + 17, '\0') - first));
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Two entries for each number: number 3 has its text at 6 and its capitals at 7.
    image.texts.emplace_back(text);
    image.texts.push_back(upperAscii(text));
  }
  // The views are made only once texts is complete, because growing it could move the strings they
  // point into. Moving the image keeps them valid, but a copy's views would still point into the
  // source.
  for (std::size_t n = 0; n < count; ++n) {
    image.names.emplace_back(image.texts[2 * n]);
    image.surnames.emplace_back(image.texts[2 * n + 1]);
  }
  return image;
}

void memoryWorksheet(const DatabaseImage& image, std::int32_t rin, const Clock& clock, bool printNotes,
                     std::string& out) {
  out.clear();
  Writer w{image, out};
  const Individual self = w.individual(rin);
  // Built apart from out, since the indent before it depends on its length.
  std::string title = "Worksheet for ";
  {
    std::string name;
    Writer n{image, name};
    n.fullName(self);
    title += name;
  }
  // Centred in 80 columns: a title of 30 characters gets 25 blanks, one of 31 gets 24, and one of
  // 80 or more gets none.
  out.append(title.size() < 80 ? (80 - title.size()) / 2 : 0, ' ');
  out += title;
  out += "\r\n";
  // Taken after the title line, as the columns below are counted from here.
  std::size_t lineStart = out.size();
  out += "RIN: ";
  out += signedNumberText(rin);
  w.tab(lineStart, 20);
  out += "Sex: ";
  out += self.sex();
  w.tab(lineStart, 30);
  out += "Soundex: ";
  // Uses the surname as stored, not the text in capitals.
  out += soundexCode(std::string(w.name(self.surname())));
  w.tab(lineStart, 50);
  out += "ID: ";
  out += withoutTrailingBlanks(self.idText());
  w.tab(lineStart, 69);
  out += todayText(clock);
  out += "\r\n\r\nFather: ";
  const std::int32_t parents = self.parentsMarriage();
  auto parent = [&](bool father) {
    const std::int32_t p = parents == 0 ? 0 : (father ? w.marriage(parents).husband() : w.marriage(parents).wife());
    // Covers both a missing parents' marriage, where p is 0, and a number beyond the individuals
    // in the header's count.
    if (p > 0 && p <= image.individualCount) {
      w.fullName(w.individual(p));
    } else {
      out += kUnknownName;
    }
  };
  parent(true);
  out += "\r\n\r\nMother: ";
  parent(false);
  out += "\r\n\r\n";
  w.events("", self);
  // The same range check as for a child; marriages() relies on it, since it takes its first number
  // without a test.
  if (self.ownMarriage() > 0 && self.ownMarriage() <= image.marriageCount) {
    w.marriages(self.ownMarriage(), self.sex());
  } else {
    out += "  No marriage\r\n";
  }
  if (printNotes) w.notes(self.firstNotes());
}

}  // namespace merlix::bench
