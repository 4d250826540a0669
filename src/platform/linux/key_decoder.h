#pragma once
// What the terminal reports, turned into the program's key codes (platform/key_codes.h). Pure
// rules with no terminal behind them: the ncurses terminal reads, these decide. A key with no
// code of its own gives key::kUnknown, never a stray character.
#include <optional>
#include <string>

namespace merlix {

// A key ncurses reported as a function key, by its KEY_ number.
int functionKeyCode(int cursesKey);

// A typed character of the user's locale: line ends as Enter, DEL as Backspace, other ASCII as
// itself, the rest by its code page 437 byte when it has one.
int characterCode(char32_t ch);

// The bytes that follow an Escape, gathered until they make one key: CSI and SS3 sequences of
// xterm, VT220 and the Linux console, for the keys the terminal's description does not list.
class EscapeSequence {
 public:
  // Takes the next byte; gives the key once the sequence is complete, known or not, and
  // nothing while more bytes belong to it.
  std::optional<int> add(int byte);
  // The key when no more bytes came in time, or a function key came instead: a lone Escape
  // when nothing followed it, otherwise a key with no code of its own.
  int cut(bool byFunctionKey) const;
  bool empty() const { return body_.empty(); }

 private:
  std::string body_;
};

}  // namespace merlix
