// The yardstick of the batch's formatting in tools/bench-goals.sh: the worksheets of RINs
// FIRST..LAST written to OUT as `merlix DIR --rin FIRST-LAST --output OUT` writes them with the
// default settings (no MERLIX.CFG: notes on, code page 437, a file's layout), in the plainest
// single-threaded way there is. The four files are read whole, one read each; every field is
// read in place from those bytes; every line is built once, straight into one 64 KiB block,
// which goes out with write(2) whenever it is full. It shares no code with the program: it is
// the measure the program's own formatting is held to, and a second reading of the layout.
//
//   merlix_lean_formatter DIR FIRST LAST OUT
//
// What it covers: everything a worksheet of the benchmark database (merlix_benchdb) and of the
// bundled sample holds: names (a 17-byte text ends at its 17th byte), the centred title, the
// identification line and its tabs, parents, the four events with every date form (qualifiers,
// unknown parts, dual years, the status words) and place parts, the marriages (20 of the
// individual's at most), their children (30 a chain at most) in reverse chain order, the
// children's marriages (20, a chain that leads back ends there) with their grandchildren (30),
// "No marriage" lines, deleted records (skipped), the Soundex code and the notes section.
// What it leaves out, as neither database has it: negative links (the program fails on them),
// RINs beyond the individual count, a notes chain that runs back into itself (ended at the
// record met again, as the program does, but a chain whose records are not read twice is all
// it is checked on), and today's date changing during the run (read once, at the start).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kBlock = 64 * 1024;
// Room past the block's end for the line that fills it: no line is near as long.
constexpr std::size_t kSpill = 4096;

constexpr std::size_t kIndividualLength = 92;
constexpr std::size_t kMarriageLength = 28;
constexpr std::size_t kNameLength = 21;
constexpr std::size_t kNotesLength = 256;

constexpr int kMarriageSlots = 20;
constexpr int kChildSlots = 30;

const char* const kMonthWords[32] = {
    "",          "Jan",       "Feb",       "Mar",       "Apr",         "May",       "Jun",       "Jul",
    "Aug",       "Sep",       "Oct",       "Nov",       "Dec",         "SEE NOTES", "SUBMITTED", "CLEARED",
    "UNCLEARED", "COMPLETED", "CANCELLED", "STILLBORN", "INFANT",      "DNS/CAN",   "DNS",       "BIC",
    "CHILD",     "",          "",          "",          "Not Married", "",          "",          ""};

struct Bytes {
  std::vector<std::uint8_t> data;
  const std::uint8_t* slot(std::int32_t number, std::size_t length) const {
    static const std::uint8_t kZeros[kNotesLength] = {};
    const std::size_t at = static_cast<std::size_t>(number) * length;
    // A slot wholly or partly past the end reads as zero bytes (partly: never in these files).
    return number >= 0 && at + length <= data.size() ? data.data() + at : kZeros;
  }
};

bool readWhole(const char* path, Bytes& file, bool mayBeMissing) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return mayBeMissing;
  struct stat about {};
  if (::fstat(fd, &about) != 0) return false;
  file.data.resize(static_cast<std::size_t>(about.st_size));
  std::size_t got = 0;
  while (got < file.data.size()) {
    const ssize_t now = ::read(fd, file.data.data() + got, file.data.size() - got);
    if (now <= 0) break;
    got += static_cast<std::size_t>(now);
  }
  file.data.resize(got);
  ::close(fd);
  return true;
}

std::int32_t word(const std::uint8_t* at) { return static_cast<std::int16_t>(at[0] | at[1] << 8); }

// The decimal number of a header's characters 2-11.
std::int32_t lastRecordNumber(const Bytes& file) {
  std::int32_t value = 0;
  std::size_t i = 1;
  while (i < 11 && i < file.data.size() && file.data[i] == ' ') ++i;
  for (; i < 11 && i < file.data.size() && file.data[i] >= '0' && file.data[i] <= '9'; ++i)
    value = value * 10 + (file.data[i] - '0');
  return value;
}

struct Formatter {
  Bytes names, individuals, marriages, notes;
  std::int32_t individualCount = 0;
  std::int32_t marriageCount = 0;
  char today[12] = {};  // DD Mon YYYY
  int fd = -1;
  char* block = nullptr;
  char* p = nullptr;  // where the next byte goes
  bool failed = false;
  std::vector<std::uint32_t> notesSeen = std::vector<std::uint32_t>(32768, 0);
  std::uint32_t worksheets = 0;

  const std::uint8_t* person(std::int32_t rin) const { return individuals.slot(rin, kIndividualLength); }
  const std::uint8_t* marriage(std::int32_t number) const { return marriages.slot(number, kMarriageLength); }

  void flushFull() {
    if (p < block + kBlock) return;
    if (::write(fd, block, kBlock) != static_cast<ssize_t>(kBlock)) failed = true;
    const std::size_t over = static_cast<std::size_t>(p - (block + kBlock));
    std::memcpy(block, block + kBlock, over);
    p = block + over;
  }
  void flushRest() {
    const std::size_t size = static_cast<std::size_t>(p - block);
    if (size > 0 && ::write(fd, block, size) != static_cast<ssize_t>(size)) failed = true;
    p = block;
  }
  void put(const char* text) {
    while (*text) *p++ = *text++;
  }
  void put(const char* text, std::size_t size) {
    std::memcpy(p, text, size);
    p += size;
  }
  void endLine() {
    *p++ = '\r';
    *p++ = '\n';
    flushFull();
  }
  void line(const char* text) {
    put(text);
    endLine();
  }
  void number(std::uint32_t value) {
    char digits[10];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    *p++ = ' ';
    while (count > 0) *p++ = digits[--count];
  }

  // The text of a name record, without trailing blanks; its size in size.
  const char* nameText(std::int32_t number, std::size_t& size) const {
    size = 0;
    if (number == 0) return "";
    const char* text = reinterpret_cast<const char*>(names.slot(number, kNameLength) + 2);
    while (size < 17 && text[size] != 0) ++size;
    while (size > 0 && text[size - 1] == ' ') --size;
    return text;
  }
  void putName(std::int32_t number) {
    std::size_t size = 0;
    const char* text = nameText(number, size);
    put(text, size);
  }

  void fullName(const std::uint8_t* record) {
    char* const start = p;
    std::size_t size = 0;
    const char* given1 = nameText(word(record + 2), size);
    if (size == 0) {
      put("________________ ");
    } else {
      put(given1, size);
      *p++ = ' ';
    }
    for (const std::size_t at : {4u, 6u}) {
      const char* given = nameText(word(record + at), size);
      if (size == 0) continue;
      put(given, size);
      *p++ = ' ';
    }
    const char* surname = nameText(word(record + 0), size);
    for (std::size_t i = 0; i < size; ++i) {
      const char c = surname[i];
      *p++ = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (word(record + 8) != 0) {
      *p++ = ' ';
      putName(word(record + 8));
    }
    while (p > start && p[-1] == ' ') --p;
  }

  void date(const std::uint8_t* at) {
    const std::uint32_t n = static_cast<std::uint32_t>(at[0]) << 16 | static_cast<std::uint32_t>(at[1]) << 8 | at[2];
    const std::uint32_t year = n >> 12;
    const std::uint32_t month = (n >> 7) & 31;
    const std::uint32_t day = (n >> 2) & 31;
    const std::uint32_t qualifier = n & 3;
    if (month > 12) {
      const char* word = kMonthWords[month];
      if (*word == 0) {
        put(" ___ ____ _____");
      } else {
        *p++ = ' ';
        put(word);
      }
      return;
    }
    if (year != 0 && qualifier != 2) put(qualifier == 0 ? " BEF " : qualifier == 1 ? " ABT " : " AFT ");
    if (day != 0) {
      number(day);
      *p++ = ' ';
    } else {
      put(" ___ ");
    }
    put(month != 0 ? kMonthWords[month] : "____");
    if (year != 0) {
      number(year);
    } else {
      put(" _____");
    }
    if (at[3] != 0) {
      *p++ = '/';
      number(year + at[3]);
    }
  }

  void place(const std::uint8_t* at) {
    for (std::size_t part = 0; part < 3; ++part) {
      if (part > 0) put(", ");
      const std::int32_t number = word(at + 4 + 2 * part);
      if (number == 0) {
        put("____________");
      } else {
        putName(number);
      }
    }
    if (word(at + 10) != 0) {
      put(", ");
      putName(word(at + 10));
    }
  }

  // "<indent><label><date> at <place>" of an event entry.
  void eventLine(const char* indent, const char* label, const std::uint8_t* entry) {
    put(indent);
    put(label);
    date(entry);
    put(" at ");
    place(entry);
    endLine();
  }
  void eventLines(const std::uint8_t* record, const char* indent) {
    eventLine(indent, "Birth:", record + 11);
    eventLine(indent, "Christening:", record + 23);
    eventLine(indent, "Death:", record + 35);
    eventLine(indent, "Burial:", record + 47);
  }

  void soundex(const std::uint8_t* record) {
    static const char kClasses[] = "01230120022455012623010202";  // A..Z
    std::size_t size = 0;
    const char* surname = nameText(word(record), size);
    char code[4] = {'0', '0', '0', '0'};
    int length = 0;
    char previous = 0;
    for (std::size_t i = 0; i < size && length < 4; ++i) {
      char c = surname[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c < 'A' || c > 'Z') continue;
      if (length == 0) {
        code[length++] = c;
      } else {
        const char digit = kClasses[c - 'A'];
        if (digit != '0' && digit != kClasses[previous - 'A']) code[length++] = digit;
      }
      previous = c;
    }
    put(code, length == 0 ? 3 : 4);
  }

  // Blanks up to column `column` (1-based) of the line begun at start; on a new line when the
  // line is already past it.
  void tab(char*& start, int column) {
    if (p - start > column - 1) {
      endLine();
      start = p;
    }
    while (p - start < column - 1) *p++ = ' ';
  }

  void identification(std::int32_t rin, const std::uint8_t* record) {
    char* start = p;
    put("RIN: ");
    number(static_cast<std::uint32_t>(rin));
    *p++ = ' ';
    tab(start, 20);
    put("Sex: ");
    *p++ = static_cast<char>(record[10]);
    tab(start, 30);
    put("Soundex: ");
    soundex(record);
    tab(start, 50);
    put("ID: ");
    std::size_t id = 10;
    while (id > 0 && record[80 + id - 1] == ' ') --id;
    put(reinterpret_cast<const char*>(record + 80), id);
    tab(start, 69);
    put(today, 11);
    endLine();
  }

  void title(const std::uint8_t* record) {
    // Made after 80 bytes of room, then moved to its centre.
    char* const start = p;
    p += 80;
    put("Worksheet for ");
    fullName(record);
    const std::size_t size = static_cast<std::size_t>(p - (start + 80));
    const std::size_t indent = size < 80 ? (80 - size) / 2 : 0;
    std::memset(start, ' ', indent);
    std::memmove(start + indent, start + 80, size);
    p = start + indent + size;
    endLine();
  }

  void parent(const char* label, std::int32_t rin) {
    put(label);
    if (rin > 0 && rin <= individualCount) {
      fullName(person(rin));
    } else {
      put("___________________________");
    }
    endLine();
  }

  void grandchildren(std::int32_t head) {
    std::int32_t slots[kChildSlots] = {};
    slots[0] = head;
    for (int k = 0; k < kChildSlots && slots[k] != 0; ++k)
      if (k + 1 < kChildSlots) slots[k + 1] = word(person(slots[k]) + 74);
    for (int k = kChildSlots; k-- > 0;) {
      if (slots[k] == 0) continue;
      const std::uint8_t* grandchild = person(slots[k]);
      put("        Grandchild: (");
      *p++ = static_cast<char>(grandchild[10]);
      put(") ");
      fullName(grandchild);
      endLine();
      eventLine("          ", "Birth:", grandchild + 11);
    }
  }

  void childMarriages(std::int32_t first, bool man) {
    std::int32_t seen[kMarriageSlots];
    int count = 0;
    for (std::int32_t number = first; number != 0 && count < kMarriageSlots;) {
      for (int i = 0; i < count; ++i)
        if (seen[i] == number) return;
      seen[count++] = number;
      const std::uint8_t* m = marriage(number);
      const std::int32_t spouse = word(m + (man ? 2 : 0));
      eventLine("    ", "Marriage date:", m + 6);
      put("    Spouse: ");
      if (spouse != 0) {
        fullName(person(spouse));
      } else {
        put("___________________________");
      }
      endLine();
      grandchildren(word(m + 4));
      number = word(m + (man ? 23 : 25));
    }
  }

  void children(std::int32_t head) {
    std::int32_t slots[kChildSlots] = {};
    slots[0] = head;
    for (int k = 0; k < kChildSlots && slots[k] != 0; ++k)
      if (k + 1 < kChildSlots) slots[k + 1] = word(person(slots[k]) + 74);
    for (int k = kChildSlots; k-- > 0;) {
      if (slots[k] == 0) continue;
      const std::uint8_t* child = person(slots[k]);
      const std::int32_t own = word(child + 76);
      endLine();
      put("  Child: (");
      *p++ = static_cast<char>(child[10]);
      put(") ");
      fullName(child);
      endLine();
      eventLines(child, "    ");
      if (own > 0 && own <= marriageCount) {
        childMarriages(own, child[10] == 'M');
      } else {
        line("    No marriage");
      }
    }
  }

  void ownMarriages(std::int32_t first, bool man) {
    const std::uint8_t* slots[kMarriageSlots] = {};
    std::int32_t number = first;
    for (int k = 0; k < kMarriageSlots && (k == 0 || number != 0); ++k) {
      slots[k] = marriage(number);
      number = word(slots[k] + (man ? 23 : 25));
    }
    for (const std::uint8_t* m : slots) {
      if (m == nullptr) break;
      const std::int32_t spouse = word(m + (man ? 2 : 0));
      const std::int32_t head = word(m + 4);
      if (spouse == 0 && head == 0) continue;
      if (spouse != 0) {
        const std::uint8_t* record = person(spouse);
        endLine();
        put("Marriage date:");
        date(m + 6);
        put(" at ");
        place(m + 6);
        endLine();
        put("Spouse: ");
        fullName(record);
        endLine();
        eventLines(record, "  ");
      }
      children(head);
    }
  }

  void notesSection(std::int32_t first) {
    endLine();
    line("NOTES:");
    ++worksheets;
    for (std::int32_t n = first; n > 0 && notesSeen[static_cast<std::size_t>(n)] != worksheets;) {
      notesSeen[static_cast<std::size_t>(n)] = worksheets;
      const std::uint8_t* record = notes.slot(n, kNotesLength);
      n = word(record);
      for (std::size_t i = 2; i < kNotesLength; ++i) {
        const std::uint8_t byte = record[i];
        if (byte > 1) {
          *p++ = static_cast<char>(byte);
        } else if (byte == 1 || record[i - 1] != 0) {
          endLine();
        }
      }
      flushFull();
    }
  }

  void worksheet(std::int32_t rin) {
    const std::uint8_t* self = person(rin);
    if (self[10] == 'D') return;
    title(self);
    identification(rin, self);
    const std::int32_t parents = word(self + 78);
    const std::uint8_t* family = parents != 0 ? marriage(parents) : nullptr;
    endLine();
    parent("Father: ", family ? word(family + 0) : 0);
    endLine();
    parent("Mother: ", family ? word(family + 2) : 0);
    endLine();
    eventLines(self, "");
    const std::int32_t own = word(self + 76);
    if (own > 0 && own <= marriageCount) {
      ownMarriages(own, self[10] == 'M');
    } else {
      line("  No marriage");
    }
    notesSection(word(self + 90));
  }
};

bool wholeNumber(const char* text, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return *text != 0 && *end == 0 && value >= 1 && value <= 32767;
}

}  // namespace

int main(int argc, char** argv) {
  long first = 0;
  long last = 0;
  if (argc != 5 || !wholeNumber(argv[2], first) || !wholeNumber(argv[3], last)) {
    std::fprintf(stderr, "usage: merlix_lean_formatter DIR FIRST LAST OUT  (RINs 1 to 32767)\n");
    return 2;
  }
  static Formatter f;
  const std::string_view dir = argv[1];
  char path[4096];
  const struct {
    const char* name;
    Bytes* bytes;
    bool mayBeMissing;
  } files[] = {{"NAME2.DAT", &f.names, false},
               {"INDIV2.DAT", &f.individuals, false},
               {"MARR2.DAT", &f.marriages, false},
               {"NOTES2.DAT", &f.notes, true}};
  for (const auto& file : files) {
    std::snprintf(path, sizeof path, "%.*s/%s", static_cast<int>(dir.size()), dir.data(), file.name);
    if (!readWhole(path, *file.bytes, file.mayBeMissing)) {
      std::fprintf(stderr, "merlix_lean_formatter: cannot read %s\n", path);
      return 1;
    }
  }
  f.individualCount = lastRecordNumber(f.individuals);
  f.marriageCount = lastRecordNumber(f.marriages);

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::snprintf(f.today, sizeof f.today, "%02d %s %04d", local.tm_mday % 100, kMonthWords[local.tm_mon + 1],
                (local.tm_year + 1900) % 10000);

  f.fd = ::open(argv[4], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (f.fd < 0) {
    std::fprintf(stderr, "merlix_lean_formatter: cannot open %s\n", argv[4]);
    return 1;
  }
  static char block[kBlock + kSpill];
  f.block = f.p = block;
  for (long rin = first; rin <= last; ++rin) f.worksheet(static_cast<std::int32_t>(rin));
  f.flushRest();
  return ::close(f.fd) == 0 && !f.failed ? 0 : 1;
}
