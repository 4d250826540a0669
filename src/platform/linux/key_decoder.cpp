#include "platform/linux/key_decoder.h"

#include <ncursesw/curses.h>

#include <string_view>

#include "platform/cp437.h"
#include "platform/key_codes.h"

namespace merlix {
namespace {

// A sequence longer than this is no key's: Alt with a bracket and whatever followed.
constexpr std::size_t kLongestBody = 17;

// The key of a whole sequence body, without modifiers.
int sequenceKeyCode(std::string_view body) {
  struct Known {
    std::string_view body;
    int code;
  };
  static constexpr Known kKnown[] = {
      {"[A", key::kUp},        {"[B", key::kDown},    {"[C", key::kRight},   {"[D", key::kLeft},
      {"[H", key::kHome},      {"[F", key::kEnd},     {"OA", key::kUp},      {"OB", key::kDown},
      {"OC", key::kRight},     {"OD", key::kLeft},    {"OH", key::kHome},    {"OF", key::kEnd},
      {"[Z", key::kShiftTab},  {"OP", key::kF1},      {"OQ", key::kF2},      {"OR", key::kF3},
      {"OS", key::kF4},        {"[1~", key::kHome},   {"[7~", key::kHome},   {"[4~", key::kEnd},
      {"[8~", key::kEnd},      {"[2~", key::kInsert}, {"[3~", key::kDelete}, {"[5~", key::kPageUp},
      {"[6~", key::kPageDown}, {"[11~", key::kF1},    {"[12~", key::kF2},    {"[13~", key::kF3},
      {"[14~", key::kF4},      {"[15~", key::kF5},    {"[17~", key::kF6},    {"[18~", key::kF7},
      {"[19~", key::kF8},      {"[20~", key::kF9},    {"[21~", key::kF10},   {"[[A", key::kF1},
      {"[[B", key::kF2},       {"[[C", key::kF3},     {"[[D", key::kF4},     {"[[E", key::kF5},
      {"OM", key::kEnter},
  };
  for (const Known& known : kKnown) {
    if (known.body == body) return known.code;
  }
  return key::kUnknown;
}

}  // namespace

int functionKeyCode(int cursesKey) {
  if (cursesKey >= KEY_F(1) && cursesKey <= KEY_F(10)) return key::kF1 + (cursesKey - KEY_F(1)) * 256;
  switch (cursesKey) {
    case KEY_UP: return key::kUp;
    case KEY_DOWN: return key::kDown;
    case KEY_LEFT: return key::kLeft;
    case KEY_RIGHT: return key::kRight;
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND: return key::kHome;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT: return key::kEnd;
    case KEY_PPAGE:
    case KEY_A3: return key::kPageUp;
    case KEY_NPAGE:
    case KEY_C3: return key::kPageDown;
    case KEY_IC: return key::kInsert;
    case KEY_DC: return key::kDelete;
    case KEY_BTAB: return key::kShiftTab;
    case KEY_ENTER: return key::kEnter;
    case KEY_BACKSPACE: return key::kBackspace;
    default: return key::kUnknown;
  }
}

int characterCode(char32_t ch) {
  switch (ch) {
    case 10:
    case 13: return key::kEnter;
    case 127: return key::kBackspace;
    default: break;
  }
  if (ch >= 1 && ch < 128) return static_cast<int>(ch);
  if (auto byte = unicodeToCp437(ch); byte && *byte >= 128) return *byte;
  return key::kUnknown;
}

std::optional<int> EscapeSequence::add(int byte) {
  body_ += static_cast<char>(byte);
  // Escape then anything but a sequence's introducer is Alt with that character.
  if (body_.size() == 1) {
    if (byte != '[' && byte != 'O') return key::kUnknown;
    return std::nullopt;
  }
  // Parameters and intermediates, then one final byte; the Linux console's F1 to F5 begin "[[".
  bool final = byte >= 0x40 && byte <= 0x7E && body_ != "[[";
  if (final) return sequenceKeyCode(body_);
  if (body_.size() == kLongestBody) return key::kUnknown;
  return std::nullopt;
}

int EscapeSequence::cut(bool byFunctionKey) const {
  // A lone Escape: the terminal's own delay has passed already. Alt with a function key, or a
  // sequence broken off, has no code.
  return body_.empty() && !byFunctionKey ? key::kEscape : key::kUnknown;
}

}  // namespace merlix
