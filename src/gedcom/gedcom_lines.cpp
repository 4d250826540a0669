#include "gedcom/gedcom_lines.h"

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"
#include "platform/text_encoding.h"

namespace merlix {
namespace {

// What each code page 437 byte becomes in a value, worked out once.
struct Glyph {
  std::array<char, 3> bytes{};
  std::uint8_t size = 0;
  bool plain = false;  // the byte itself
};

const std::array<Glyph, 256>& glyphs() {
  static const std::array<Glyph, 256> table = [] {
    std::array<Glyph, 256> made{};
    for (std::size_t byte = 0; byte < made.size(); ++byte) {
      std::string text;
      if (byte >= 32 && byte < 127) {
        text += static_cast<char>(byte);
        if (byte == '@') text += '@';
      } else {
        appendUtf8(text, cp437ToUnicode(static_cast<std::uint8_t>(byte)));
      }
      made[byte].plain = text.size() == 1 && text[0] == static_cast<char>(byte);
      made[byte].size = static_cast<std::uint8_t>(std::min(text.size(), made[byte].bytes.size()));
      std::memcpy(made[byte].bytes.data(), text.data(), made[byte].size);
    }
    return made;
  }();
  return table;
}

// Whether the eight bytes from `bytes` on are all printable ASCII other than '@' (32 to 126
// but 64), the bytes a value takes as they are.
inline bool plainWord(const char* bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  std::uint64_t word;
  std::memcpy(&word, bytes, 8);
  const std::uint64_t below32 = (word - 32 * kOnes) & ~word;
  const std::uint64_t above126 = (word + kOnes) | word;
  const std::uint64_t ats = word ^ (0x40 * kOnes);
  const std::uint64_t at = (ats - kOnes) & ~ats;
  return ((below32 | above126 | at) & kHighs) == 0;
}

// Of sixteen bytes compared all at once (a vector of the compiler's, no header), the bytes that
// are not so, each 0xff in its place, as two halves.
struct UnplainHalves {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
};
inline UnplainHalves unplainHalves(const char* bytes) {
  using Block = signed char __attribute__((vector_size(16)));
  Block block;
  std::memcpy(&block, bytes, 16);
  // Bytes above 127 are negative: below 32 as well.
  const Block unplain = (block < 32) | (block == 127) | (block == '@');
  UnplainHalves halves;
  std::memcpy(&halves.low, &unplain, 8);
  std::memcpy(&halves.high, reinterpret_cast<const char*>(&unplain) + 8, 8);
  return halves;
}

// The same as plainWord for sixteen bytes.
inline bool plainBlock(const char* bytes) {
  const UnplainHalves halves = unplainHalves(bytes);
  return (halves.low | halves.high) == 0;
}

}  // namespace

void addGedcomText(GedcomLine& line, std::string_view cp437) {
  const std::array<Glyph, 256>& table = glyphs();
  const char* next = cp437.data();
  const char* const end = next + cp437.size();
  while (next < end) {
    // Most text is plain ASCII, copied as it is a run at a time.
    const char* const run = next;
    while (end - next >= 16 && plainBlock(next)) next += 16;
    while (end - next >= 8 && plainWord(next)) next += 8;
    // The last bytes of a text that is plain so far: one word that ends with the text.
    if (end - next < 8 && end - run >= 8 && plainWord(end - 8)) next = end;
    while (next < end && table[static_cast<unsigned char>(*next)].plain) ++next;
    const std::size_t plain = std::min(static_cast<std::size_t>(next - run), GedcomLine::kRoom - line.size);
    std::memcpy(line.bytes + line.size, run, plain);
    line.size += plain;
    if (next == end) return;
    const Glyph& glyph = table[static_cast<unsigned char>(*next++)];
    if (line.size + glyph.bytes.size() > GedcomLine::kRoom) return;
    std::memcpy(line.bytes + line.size, glyph.bytes.data(), glyph.bytes.size());  // the size counts
    line.size += glyph.size;
  }
}

namespace {

// The first byte from `next` on that a value does not take as it is, or `end`.
const char* plainEnd(const char* next, const char* const end) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Sixteen bytes at a time (a vector of the compiler's); the place of the first such byte is
  // read from the lowest bits set in the comparison, its first byte the low one of each half.
  const auto unplainAt = [](const char* at) -> unsigned {
    const UnplainHalves halves = unplainHalves(at);
    if (halves.low != 0) return static_cast<unsigned>(__builtin_ctzll(halves.low)) / 8;
    if (halves.high != 0) return 8 + static_cast<unsigned>(__builtin_ctzll(halves.high)) / 8;
    return 16;
  };
  const char* const start = next;
  for (; end - next >= 16; next += 16)
    if (const unsigned at = unplainAt(next); at < 16) return next + at;
  if (next == end) return end;
  if (end - start >= 16) {  // the last sixteen bytes, of which those before `next` are plain
    const unsigned at = unplainAt(end - 16);
    return at < 16 ? end - 16 + at : end;
  }
#endif
  const std::array<Glyph, 256>& table = glyphs();
  while (next < end && table[static_cast<unsigned char>(*next)].plain) ++next;
  return next;
}

}  // namespace

const char* addGedcomTextToBreak(GedcomLine& line, const char* next, const char* const end) {
  while (next < end) {
    // The bytes 0 and 1 are no plain ones: a run of plain bytes stops at them too.
    const char* const run = next;
    next = plainEnd(next, end);
    const std::size_t plain = std::min(static_cast<std::size_t>(next - run), GedcomLine::kRoom - line.size);
    copyShort(line.bytes + line.size, run, plain);
    line.size += plain;
    if (next == end || static_cast<unsigned char>(*next) < 2) return next;
    const Glyph& glyph = glyphs()[static_cast<unsigned char>(*next++)];
    if (line.size + glyph.bytes.size() > GedcomLine::kRoom) break;
    std::memcpy(line.bytes + line.size, glyph.bytes.data(), glyph.bytes.size());  // the size counts
    line.size += glyph.size;
  }
  // The line is full: what is left of the text is only looked through.
  while (next < end && static_cast<unsigned char>(*next) >= 2) ++next;
  return next;
}

void endLongGedcomLine(OutputBuffer& out, GedcomLine& line) {
  if (line.size == line.valueStart) {
    line.size = line.valueStart - 1;  // no value, no blank
  } else {
    const std::size_t room = kGedcomLineBytes - 2 - std::min(line.valueStart, kGedcomLineBytes - 2);
    if (line.size - line.valueStart > room) {
      // Back to the start of a character, and never between the two halves of "@@".
      const char* value = line.bytes + line.valueStart;
      std::size_t keep = room;
      while (keep > 0 && (static_cast<unsigned char>(value[keep]) & 0xC0) == 0x80) --keep;
      std::size_t ats = 0;
      while (ats < keep && value[keep - 1 - ats] == '@') ++ats;
      if (ats % 2 == 1) --keep;
      line.size = keep == 0 ? line.valueStart - 1 : line.valueStart + keep;
    }
  }
  line.bytes[line.size++] = '\r';
  line.bytes[line.size++] = '\n';
  if (line.bytes == line.spare.data())
    bufferBytes(out, std::string_view(line.bytes, line.size));
  else
    out.used += line.size;
}

void appendGedcomText(std::string& out, std::string_view cp437) {
  const std::array<Glyph, 256>& table = glyphs();
  // A run of plain bytes at a time.
  for (std::size_t at = 0; at < cp437.size();) {
    std::size_t run = at;
    while (run < cp437.size() && table[static_cast<unsigned char>(cp437[run])].plain) ++run;
    out.append(cp437.data() + at, run - at);
    if (run == cp437.size()) return;
    const Glyph& glyph = table[static_cast<unsigned char>(cp437[run])];
    out.append(glyph.bytes.data(), glyph.size);
    at = run + 1;
  }
}

std::string gedcomText(std::string_view cp437) {
  std::string out;
  appendGedcomText(out, cp437);
  return out;
}

namespace {

// The UTF-8 sequence that begins at `at` of a text of at least one byte above 127: how many
// bytes it takes, and whether they form a character. A sequence cut short counts as its longest
// start that could still have been one (one replacement character for it, as readers show it).
struct Utf8Sequence {
  std::size_t size = 1;
  bool valid = false;
};

Utf8Sequence utf8Sequence(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
  const unsigned lead = byte(at);
  std::size_t length = 0;
  unsigned low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return {};
  }
  if (byte(at + 1) < low || byte(at + 1) > high) return {};
  for (std::size_t i = 2; i < length; ++i)
    if ((byte(at + i) & 0xC0) != 0x80) return {i, false};
  return {length, true};
}

}  // namespace

std::string gedcomHostText(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) {
      ++at;
      if (c < 32 || c == 127) continue;
      out += static_cast<char>(c);
      if (c == '@') out += '@';
      continue;
    }
    const Utf8Sequence sequence = utf8Sequence(text, at);
    if (sequence.valid)
      out.append(text.substr(at, sequence.size));
    else
      out += "\xEF\xBF\xBD";  // U+FFFD
    at += sequence.size;
  }
  return out;
}

std::vector<std::string_view> gedcomPieces(std::string_view cp437, std::size_t most, std::size_t before) {
  const std::array<Glyph, 256>& table = glyphs();
  auto encodedWidth = [&table](unsigned char byte) -> std::size_t { return table[byte].size; };
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    std::size_t end = start;
    std::size_t bytes = 0;
    while (end < cp437.size() && bytes + encodedWidth(static_cast<unsigned char>(cp437[end])) <= most)
      bytes += encodedWidth(static_cast<unsigned char>(cp437[end++]));
    if (end == cp437.size()) {
      pieces.push_back(cp437.substr(start));
      return pieces;
    }
    if (end == start) ++end;  // a piece holds one character at least
    const auto blankAt = [&](std::size_t at) { return cp437[at - 1] == ' ' || cp437[at] == ' '; };
    std::size_t cut = end;
    while (cut > start + 1 && blankAt(cut)) --cut;
    if (cut == start + 1 && blankAt(cut)) cut = end;
    if (before + cut == 4) {
      // One more character when it fits and the join is as good (or one less would leave the
      // piece empty), else one less.
      if (cut + 1 <= end && (!blankAt(cut + 1) || cut - 1 == start))
        ++cut;
      else if (cut - 1 > start)
        --cut;
    }
    pieces.push_back(cp437.substr(start, cut - start));
    start = cut;
  }
}

}  // namespace merlix
