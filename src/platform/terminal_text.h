#pragma once
// Whether text goes to a terminal, and in which encoding that terminal shows it: a terminal
// must get every data byte as a character it can show, never as a control code.
#include <optional>
#include <string>

#include "platform/text_encoding.h"

namespace merlix {

// The encoding of the terminal that standard output is: UTF-8 when the locale's character
// set (LC_ALL, LC_CTYPE, LANG) is UTF-8, else the ASCII look-alikes; nullopt when standard
// output is no terminal.
std::optional<TextEncoding> standardOutputTerminalEncoding();
// The same for standard error.
std::optional<TextEncoding> standardErrorTerminalEncoding();
// The same for a path that names a terminal device (/dev/tty, /dev/pts/3); nullopt for any
// other path, one that names nothing included.
std::optional<TextEncoding> terminalEncodingAt(const std::string& path);

}  // namespace merlix
