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
// What it covers: what the worksheets of the benchmark database (merlix_benchdb), of the
// bundled sample and of the families of tests/tools/lean_formatter_test.cpp hold: names (a
// 17-byte text ends at its 17th byte), the centred title, the identification line and its tabs,
// parents, the four events with every date form (qualifiers, unknown parts, dual years, status
// words) and place parts, the individual's marriages (the first 20 of the chain), a marriage
// without a spouse, the children (30 of a chain at most) last first, the children's marriages
// (20 at most, a chain that leads back ends there), a spouse 0 in those, the grandchildren (30),
// the "No marriage" lines, deleted records (skipped), the Soundex code and the notes section.
// What it leaves out, as none of those has it: negative links and RINs (the program fails on
// them), a RIN beyond the individual count, a notes chain that leads back into itself (ended at
// the record met again, as the program does, but untested), a MERLIX.CFG, and today's date
// changing during the run (read once, at the start).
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

constexpr std::size_t kBlock = std::size_t{64} * 1024;
// Room past the block's end for what fills it: a line, or the text of one notes record.
constexpr std::size_t kSpill = 4096;

constexpr std::size_t kIndividualLength = 92;
constexpr std::size_t kMarriageLength = 28;
constexpr std::size_t kNameLength = 21;
constexpr std::size_t kNameTextLength = 17;
constexpr std::size_t kNotesLength = 256;

constexpr int kMarriageSlots = 20;
constexpr int kChildSlots = 30;

constexpr std::string_view kMonthWords[32] = {
    "",          "Jan",       "Feb",       "Mar",       "Apr",         "May",       "Jun",       "Jul",
    "Aug",       "Sep",       "Oct",       "Nov",       "Dec",         "SEE NOTES", "SUBMITTED", "CLEARED",
    "UNCLEARED", "COMPLETED", "CANCELLED", "STILLBORN", "INFANT",      "DNS/CAN",   "DNS",       "BIC",
    "CHILD",     "",          "",          "",          "Not Married", "",          "",          ""};
constexpr char kUnknownName[] = "___________________________";

// One database file, read whole.
struct File {
  std::vector<std::uint8_t> bytes;
  // A slot wholly or partly past the end reads as zero bytes.
  const std::uint8_t* slot(std::int32_t number, std::size_t length) const {
    static const std::uint8_t kZeros[kNotesLength] = {};
    const std::size_t at = static_cast<std::size_t>(number) * length;
    return number >= 0 && at + length <= bytes.size() ? bytes.data() + at : kZeros;
  }
};

struct Database {
  File names, individuals, marriages, notes;
  std::int32_t individualCount = 0;
  std::int32_t marriageCount = 0;
  const std::uint8_t* person(std::int32_t rin) const { return individuals.slot(rin, kIndividualLength); }
  const std::uint8_t* marriage(std::int32_t number) const { return marriages.slot(number, kMarriageLength); }
};

// The output block: every line is made at the write position p, which the functions below
// take and hand back; once the block is full it is written and what ran past it moved down.
struct Output {
  int fd = -1;
  char* block = nullptr;
  bool failed = false;
};

[[gnu::noinline]] char* writeFull(Output& out, char* p) {
  if (::write(out.fd, out.block, kBlock) != static_cast<ssize_t>(kBlock)) out.failed = true;
  const std::size_t over = static_cast<std::size_t>(p - (out.block + kBlock));
  std::memcpy(out.block, out.block + kBlock, over);
  return out.block + over;
}

inline char* checked(Output& out, char* p) { return p >= out.block + kBlock ? writeFull(out, p) : p; }

template <std::size_t N>
inline char* put(char* p, const char (&text)[N]) {
  std::memcpy(p, text, N - 1);
  return p + N - 1;
}
inline char* put(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}
inline char* endLine(Output& out, char* p) {
  p[0] = '\r';
  p[1] = '\n';
  return checked(out, p + 2);
}

// A blank and the digits of value.
inline char* number(char* p, std::uint32_t value) {
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  *p++ = ' ';
  while (count > 0) *p++ = digits[--count];
  return p;
}

inline std::int32_t word(const std::uint8_t* at) { return static_cast<std::int16_t>(at[0] | at[1] << 8); }

// The text of a name record up to its zero byte (at most 17 bytes), without trailing blanks.
inline std::string_view nameText(const Database& db, std::int32_t number) {
  if (number == 0) return {};
  const char* text = reinterpret_cast<const char*>(db.names.slot(number, kNameLength) + 2);
  std::size_t size = 0;
  while (size < kNameTextLength && text[size] != 0) ++size;
  while (size > 0 && text[size - 1] == ' ') --size;
  return {text, size};
}

// All 17 bytes are copied (the block has the room), the text's size counted.
inline char* putName(char* p, std::string_view text) {
  std::memcpy(p, text.data(), kNameTextLength);
  return p + text.size();
}

char* fullName(const Database& db, char* p, const std::uint8_t* record) {
  char* const start = p;
  const std::string_view given1 = nameText(db, word(record + 2));
  if (given1.empty()) {
    p = put(p, "________________ ");
  } else {
    p = putName(p, given1);
    *p++ = ' ';
  }
  for (const std::size_t at : {std::size_t{4}, std::size_t{6}}) {
    const std::string_view given = nameText(db, word(record + at));
    if (given.empty()) continue;
    p = putName(p, given);
    *p++ = ' ';
  }
  const std::string_view surname = nameText(db, word(record));
  if (!surname.empty()) {
    for (std::size_t i = 0; i < kNameTextLength; ++i) {
      const char c = surname[i];
      p[i] = static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
    }
    p += surname.size();
  }
  if (word(record + 8) != 0) {
    *p++ = ' ';
    p = put(p, nameText(db, word(record + 8)));
  }
  while (p > start && p[-1] == ' ') --p;
  return p;
}

char* date(char* p, const std::uint8_t* at) {
  const std::uint32_t n = static_cast<std::uint32_t>(at[0]) << 16 | static_cast<std::uint32_t>(at[1]) << 8 | at[2];
  if ((n | at[3]) == 0) return put(p, " ___ ____ _____");
  const std::uint32_t year = n >> 12;
  const std::uint32_t month = (n >> 7) & 31;
  const std::uint32_t day = (n >> 2) & 31;
  const std::uint32_t qualifier = n & 3;
  if (month > 12) {
    if (kMonthWords[month].empty()) return put(p, " ___ ____ _____");
    *p++ = ' ';
    return put(p, kMonthWords[month]);
  }
  if (year != 0 && qualifier != 2) p = put(p, qualifier == 0 ? " BEF " : qualifier == 1 ? " ABT " : " AFT ");
  if (day != 0) {
    p = number(p, day);
    *p++ = ' ';
  } else {
    p = put(p, " ___ ");
  }
  p = month != 0 ? put(p, kMonthWords[month]) : put(p, "____");
  p = year != 0 ? number(p, year) : put(p, " _____");
  if (at[3] != 0) {
    *p++ = '/';
    p = number(p, year + at[3]);
  }
  return p;
}

// The place of an event entry: three parts or their placeholders, and a fourth when there is one.
char* place(const Database& db, char* p, const std::uint8_t* at) {
  for (std::size_t part = 0; part < 3; ++part) {
    if (part > 0) p = put(p, ", ");
    const std::int32_t number = word(at + 4 + 2 * part);
    p = number == 0 ? put(p, "____________") : putName(p, nameText(db, number));
  }
  if (word(at + 10) != 0) {
    p = put(p, ", ");
    p = putName(p, nameText(db, word(at + 10)));
  }
  return p;
}

// "<indent><label><date> at <place>" of the event entry at entry.
template <std::size_t I, std::size_t L>
char* eventLine(const Database& db, Output& out, char* p, const char (&indent)[I], const char (&label)[L],
                const std::uint8_t* entry) {
  p = put(p, indent);
  p = put(p, label);
  p = date(p, entry);
  p = put(p, " at ");
  p = place(db, p, entry);
  return endLine(out, p);
}

template <std::size_t I>
char* eventLines(const Database& db, Output& out, char* p, const std::uint8_t* record, const char (&indent)[I]) {
  p = eventLine(db, out, p, indent, "Birth:", record + 11);
  p = eventLine(db, out, p, indent, "Christening:", record + 23);
  p = eventLine(db, out, p, indent, "Death:", record + 35);
  return eventLine(db, out, p, indent, "Burial:", record + 47);
}

char* soundex(const Database& db, char* p, const std::uint8_t* record) {
  static constexpr char kClasses[] = "01230120022455012623010202";  // A..Z; 0 separates
  const std::string_view surname = nameText(db, word(record));
  char code[4] = {'0', '0', '0', '0'};
  int length = 0;
  char previous = 0;
  for (std::size_t i = 0; i < surname.size() && length < 4; ++i) {
    char c = surname[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    if (c < 'A' || c > 'Z') continue;
    if (length == 0) {
      code[length++] = c;
    } else if (const char digit = kClasses[c - 'A']; digit != '0' && digit != kClasses[previous - 'A']) {
      code[length++] = digit;
    }
    previous = c;
  }
  std::memcpy(p, code, 4);
  return p + (length == 0 ? 3 : 4);
}

// Blanks up to 1-based column `column` of the line begun at start; on a new line when the line
// is already past it.
char* tab(Output& out, char*& start, char* p, int column) {
  if (p - start > column - 1) {
    p = endLine(out, p);
    start = p;
  }
  while (p - start < column - 1) *p++ = ' ';
  return p;
}

char* identification(const Database& db, Output& out, char* p, std::int32_t rin, const std::uint8_t* record,
                     std::string_view today) {
  char* start = p;
  p = put(p, "RIN: ");
  p = number(p, static_cast<std::uint32_t>(rin));
  *p++ = ' ';
  p = tab(out, start, p, 20);
  p = put(p, "Sex: ");
  *p++ = static_cast<char>(record[10]);
  p = tab(out, start, p, 30);
  p = put(p, "Soundex: ");
  p = soundex(db, p, record);
  p = tab(out, start, p, 50);
  p = put(p, "ID: ");
  std::size_t id = 10;
  while (id > 0 && record[80 + id - 1] == ' ') --id;
  p = put(p, std::string_view(reinterpret_cast<const char*>(record + 80), id));
  p = tab(out, start, p, 69);
  p = put(p, today);
  return endLine(out, p);
}

// The title, made 80 bytes further on and then moved to its centre.
char* title(const Database& db, Output& out, char* p, const std::uint8_t* record) {
  char* const made = p + 80;
  char* end = put(made, "Worksheet for ");
  end = fullName(db, end, record);
  const std::size_t size = static_cast<std::size_t>(end - made);
  const std::size_t indent = size < 80 ? (80 - size) / 2 : 0;
  std::memset(p, ' ', indent);
  std::memmove(p + indent, made, size);
  return endLine(out, p + indent + size);
}

template <std::size_t L>
char* parent(const Database& db, Output& out, char* p, const char (&label)[L], std::int32_t rin) {
  p = put(p, label);
  p = rin > 0 && rin <= db.individualCount ? fullName(db, p, db.person(rin)) : put(p, kUnknownName);
  return endLine(out, p);
}

// The RINs of a child chain from head, at most the list's 30.
int chain(const Database& db, std::int32_t head, std::int32_t (&slots)[kChildSlots]) {
  int count = 0;
  for (std::int32_t rin = head; rin != 0 && count < kChildSlots; rin = word(db.person(rin) + 74)) slots[count++] = rin;
  return count;
}

char* grandchildren(const Database& db, Output& out, char* p, std::int32_t head) {
  std::int32_t slots[kChildSlots];
  for (int k = chain(db, head, slots); k-- > 0;) {
    const std::uint8_t* grandchild = db.person(slots[k]);
    p = put(p, "        Grandchild: (");
    *p++ = static_cast<char>(grandchild[10]);
    p = put(p, ") ");
    p = fullName(db, p, grandchild);
    p = endLine(out, p);
    p = eventLine(db, out, p, "          ", "Birth:", grandchild + 11);
  }
  return p;
}

// The marriages of a child from first on: at most 20, and a chain leading back ends there.
char* childMarriages(const Database& db, Output& out, char* p, std::int32_t first, bool man) {
  std::int32_t seen[kMarriageSlots];
  int count = 0;
  for (std::int32_t number = first; number != 0 && count < kMarriageSlots;) {
    for (int i = 0; i < count; ++i)
      if (seen[i] == number) return p;
    seen[count++] = number;
    const std::uint8_t* m = db.marriage(number);
    const std::int32_t spouse = word(m + (man ? 2 : 0));
    p = eventLine(db, out, p, "    ", "Marriage date:", m + 6);
    p = put(p, "    Spouse: ");
    p = spouse != 0 ? fullName(db, p, db.person(spouse)) : put(p, kUnknownName);
    p = endLine(out, p);
    p = grandchildren(db, out, p, word(m + 4));
    number = word(m + (man ? 23 : 25));
  }
  return p;
}

// The children of a chain, the last of the chain first.
char* children(const Database& db, Output& out, char* p, std::int32_t head) {
  std::int32_t slots[kChildSlots];
  for (int k = chain(db, head, slots); k-- > 0;) {
    const std::uint8_t* child = db.person(slots[k]);
    p = endLine(out, p);
    p = put(p, "  Child: (");
    *p++ = static_cast<char>(child[10]);
    p = put(p, ") ");
    p = fullName(db, p, child);
    p = endLine(out, p);
    p = eventLines(db, out, p, child, "    ");
    const std::int32_t own = word(child + 76);
    if (own > 0 && own <= db.marriageCount) {
      p = childMarriages(db, out, p, own, child[10] == 'M');
    } else {
      p = endLine(out, put(p, "    No marriage"));
    }
  }
  return p;
}

// The individual's marriages: the chain from first, at most 20, each with its children.
char* marriages(const Database& db, Output& out, char* p, std::int32_t first, bool man) {
  const std::uint8_t* slots[kMarriageSlots];
  int count = 0;
  for (std::int32_t number = first; count < kMarriageSlots && (count == 0 || number != 0);) {
    slots[count++] = db.marriage(number);
    number = word(slots[count - 1] + (man ? 23 : 25));
  }
  for (int k = 0; k < count; ++k) {
    const std::uint8_t* m = slots[k];
    const std::int32_t spouse = word(m + (man ? 2 : 0));
    if (spouse != 0) {
      const std::uint8_t* record = db.person(spouse);
      p = endLine(out, p);
      p = eventLine(db, out, p, "", "Marriage date:", m + 6);
      p = put(p, "Spouse: ");
      p = fullName(db, p, record);
      p = endLine(out, p);
      p = eventLines(db, out, p, record, "  ");
    }
    p = children(db, out, p, word(m + 4));
  }
  return p;
}

// The notes section; seen marks the records of this chain with stamp.
char* notes(const Database& db, Output& out, char* p, std::int32_t first, std::vector<std::uint32_t>& seen,
            std::uint32_t stamp) {
  p = endLine(out, p);
  p = endLine(out, put(p, "NOTES:"));
  for (std::int32_t n = first; n > 0 && seen[static_cast<std::size_t>(n)] != stamp;) {
    seen[static_cast<std::size_t>(n)] = stamp;
    const std::uint8_t* record = db.notes.slot(n, kNotesLength);
    n = word(record);
    for (std::size_t i = 2; i < kNotesLength; ++i) {
      const std::uint8_t byte = record[i];
      if (byte > 1) {
        *p++ = static_cast<char>(byte);
      } else if (byte == 1 || record[i - 1] != 0) {
        p[0] = '\r';
        p[1] = '\n';
        p += 2;
      }
    }
    p = checked(out, p);
  }
  return p;
}

char* worksheet(const Database& db, Output& out, char* p, std::int32_t rin, std::string_view today,
                std::vector<std::uint32_t>& notesSeen) {
  const std::uint8_t* self = db.person(rin);
  if (self[10] == 'D') return p;
  p = title(db, out, p, self);
  p = identification(db, out, p, rin, self, today);
  const std::int32_t parents = word(self + 78);
  const std::uint8_t* family = parents != 0 ? db.marriage(parents) : nullptr;
  p = endLine(out, p);
  p = parent(db, out, p, "Father: ", family ? word(family) : 0);
  p = endLine(out, p);
  p = parent(db, out, p, "Mother: ", family ? word(family + 2) : 0);
  p = endLine(out, p);
  p = eventLines(db, out, p, self, "");
  const std::int32_t own = word(self + 76);
  if (own > 0 && own <= db.marriageCount) {
    p = marriages(db, out, p, own, self[10] == 'M');
  } else {
    p = endLine(out, put(p, "  No marriage"));
  }
  return notes(db, out, p, word(self + 90), notesSeen, static_cast<std::uint32_t>(rin));
}

bool readWhole(const std::string_view dir, const char* name, File& file, bool mayBeMissing) {
  char path[4096];
  std::snprintf(path, sizeof path, "%.*s/%s", static_cast<int>(dir.size()), dir.data(), name);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return mayBeMissing;
  struct stat about {};
  if (::fstat(fd, &about) != 0) return false;
  file.bytes.resize(static_cast<std::size_t>(about.st_size));
  std::size_t got = 0;
  while (got < file.bytes.size()) {
    const ssize_t now = ::read(fd, file.bytes.data() + got, file.bytes.size() - got);
    if (now <= 0) break;
    got += static_cast<std::size_t>(now);
  }
  file.bytes.resize(got);
  ::close(fd);
  return true;
}

// The decimal number of a header's characters 2-11: blanks, then digits.
std::int32_t lastRecordNumber(const File& file) {
  std::int32_t value = 0;
  std::size_t i = 1;
  const std::size_t end = file.bytes.size() < 11 ? file.bytes.size() : 11;
  while (i < end && file.bytes[i] == ' ') ++i;
  for (; i < end && file.bytes[i] >= '0' && file.bytes[i] <= '9'; ++i) value = value * 10 + (file.bytes[i] - '0');
  return value;
}

bool rinArgument(const char* text, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return *text != 0 && *end == 0 && value >= 1 && value <= 32767;
}

}  // namespace

int main(int argc, char** argv) {
  long first = 0;
  long last = 0;
  if (argc != 5 || !rinArgument(argv[2], first) || !rinArgument(argv[3], last)) {
    std::fprintf(stderr, "usage: merlix_lean_formatter DIR FIRST LAST OUT  (RINs 1 to 32767)\n");
    return 2;
  }
  static Database db;
  const std::string_view dir = argv[1];
  if (!readWhole(dir, "NAME2.DAT", db.names, false) || !readWhole(dir, "INDIV2.DAT", db.individuals, false) ||
      !readWhole(dir, "MARR2.DAT", db.marriages, false) || !readWhole(dir, "NOTES2.DAT", db.notes, true)) {
    std::fprintf(stderr, "merlix_lean_formatter: cannot read the database in %s\n", argv[1]);
    return 1;
  }
  db.individualCount = lastRecordNumber(db.individuals);
  db.marriageCount = lastRecordNumber(db.marriages);

  // Today's date as the program's clock gives it: the local date.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char today[32];
  const int todaySize = std::snprintf(today, sizeof today, "%02d %s %04d", local.tm_mday,
                                      kMonthWords[local.tm_mon + 1].data(), local.tm_year + 1900);

  Output out;
  out.fd = ::open(argv[4], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (out.fd < 0) {
    std::fprintf(stderr, "merlix_lean_formatter: cannot open %s\n", argv[4]);
    return 1;
  }
  static char block[kBlock + kSpill];
  out.block = block;
  std::vector<std::uint32_t> notesSeen(32768, 0);
  char* p = block;
  for (long rin = first; rin <= last; ++rin)
    p = worksheet(db, out, p, static_cast<std::int32_t>(rin),
                  std::string_view(today, static_cast<std::size_t>(todaySize)), notesSeen);
  const std::size_t rest = static_cast<std::size_t>(p - block);
  if (rest > 0 && ::write(out.fd, block, rest) != static_cast<ssize_t>(rest)) out.failed = true;
  return ::close(out.fd) == 0 && !out.failed ? 0 : 1;
}
