#include "platform/linux/key_decoder.h"

#include <gtest/gtest.h>

#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

#include <string>
#include <string_view>

#include "platform/key_codes.h"

namespace merlix {
namespace {

struct FunctionKeyCase {
  int cursesKey;
  int code;
};

const FunctionKeyCase kFunctionKeys[] = {
    {KEY_UP, 18432},
    {KEY_DOWN, 20480},
    {KEY_LEFT, 19200},
    {KEY_RIGHT, 19712},
    {KEY_HOME, 18176},
    {KEY_A1, 18176},
    {KEY_FIND, 18176},
    {KEY_END, 20224},
    {KEY_C1, 20224},
    {KEY_SELECT, 20224},
    {KEY_PPAGE, 18688},
    {KEY_A3, 18688},
    {KEY_NPAGE, 20736},
    {KEY_C3, 20736},
    {KEY_IC, 20992},
    {KEY_DC, 21248},
    {KEY_BTAB, 3840},
    {KEY_ENTER, 13},
    {KEY_BACKSPACE, 8},
    {KEY_F(1), 15104},
    {KEY_F(2), 15360},
    {KEY_F(3), 15616},
    {KEY_F(10), 17408},
    {KEY_F(0), key::kUnknown},
    {KEY_F(11), key::kUnknown},
    {KEY_B2, key::kUnknown},
    {KEY_MOUSE, key::kUnknown},
};

TEST(KeyDecoder, FunctionKeysOfTheTerminalDescription) {
  for (const FunctionKeyCase& c : kFunctionKeys)
    EXPECT_EQ(functionKeyCode(c.cursesKey), c.code) << "KEY_ " << c.cursesKey;
}

struct CharacterCase {
  char32_t ch;
  int code;
};

const CharacterCase kCharacters[] = {
    {U'a', 97},
    {U'A', 65},
    {U'\r', 13},
    {U'\n', 13},  // a line end is Enter whatever the tty's modes
    {0x7F, 8},
    {U'\b', 8},  // DEL and Ctrl+H are both Backspace
    {U'\t', 9},
    {0x1B, 27},
    {0x01, 1},
    {0x13, 19},
    {U'\u00FC', 129},
    {U'\u00E9', 130},
    {U'\u2591', 176},
    {U'\u00A0', 255},
    // No code page 437 byte, or only a glyph of a control character: no key of its own.
    {U'\u20AC', key::kUnknown},
    {U'\u263A', key::kUnknown},
    {U'\u4E2D', key::kUnknown},
    {0, key::kUnknown},
};

TEST(KeyDecoder, TypedCharacters) {
  for (const CharacterCase& c : kCharacters)
    EXPECT_EQ(characterCode(c.ch), c.code) << "U+" << std::hex << static_cast<std::uint32_t>(c.ch);
}

struct SequenceCase {
  std::string_view body;  // the bytes after Escape, up to the one that completes the key
  int code;
};

const SequenceCase kSequences[] = {
    {"[A", 18432},
    {"[B", 20480},
    {"[C", 19712},
    {"[D", 19200},
    {"OA", 18432},
    {"OD", 19200},
    {"[H", 18176},
    {"OH", 18176},
    {"[1~", 18176},
    {"[7~", 18176},
    {"[F", 20224},
    {"OF", 20224},
    {"[4~", 20224},
    {"[8~", 20224},
    {"[2~", 20992},
    {"[3~", 21248},
    {"[5~", 18688},
    {"[6~", 20736},
    {"[Z", 3840},
    {"OM", 13},
    {"OP", 15104},
    {"OQ", 15360},
    {"OR", 15616},
    {"OS", 15872},
    {"[11~", 15104},
    {"[15~", 16128},
    {"[17~", 16384},
    {"[21~", 17408},
    {"[[A", 15104},
    {"[[E", 16128},
    // Sequences no key of the program has end at their final byte and leave nothing behind.
    {"[99~", key::kUnknown},
    {"[1;5A", key::kUnknown},
    {"[16~", key::kUnknown},
    {"[[F", key::kUnknown},
    {"OX", key::kUnknown},
    {"[>c", key::kUnknown},
    // Alt with a character: the character belongs to the Escape.
    {"x", key::kUnknown},
    {"~", key::kUnknown},
    {"\x1B", key::kUnknown},
    // A run of parameters with no final byte ends after sixteen bytes past the bracket.
    {"[1234567890123456", key::kUnknown},
};

TEST(KeyDecoder, EscapeSequencesEndAtTheirLastByte) {
  for (const SequenceCase& c : kSequences) {
    SCOPED_TRACE(std::string(c.body));
    EscapeSequence sequence;
    for (std::size_t i = 0; i + 1 < c.body.size(); ++i)
      ASSERT_EQ(sequence.add(static_cast<unsigned char>(c.body[i])), std::nullopt) << "ended at byte " << i;
    EXPECT_EQ(sequence.add(static_cast<unsigned char>(c.body.back())), c.code);
  }
}

TEST(KeyDecoder, SequencesCutShort) {
  struct CutCase {
    std::string_view body;
    bool byFunctionKey;
    int code;
  };
  const CutCase cases[] = {
      {"", false, 27},              // Escape alone
      {"", true, key::kUnknown},    // Alt with a function key
      {"[", false, key::kUnknown},  // Alt+[ or a broken sequence: neither is Escape
      {"[1", false, key::kUnknown},
      {"[[", false, key::kUnknown},
      {"O", true, key::kUnknown},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(std::string(c.body));
    EscapeSequence sequence;
    for (char byte : c.body) ASSERT_EQ(sequence.add(static_cast<unsigned char>(byte)), std::nullopt);
    EXPECT_EQ(sequence.empty(), c.body.empty());
    EXPECT_EQ(sequence.cut(c.byFunctionKey), c.code);
  }
}

}  // namespace
}  // namespace merlix
