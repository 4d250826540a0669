#pragma once
// Worksheet text for today's files and terminals. The output is code page 437 bytes with CR LF
// line ends; these turn it into UTF-8, with every byte the character the screen shows for it,
// or into the plain ASCII look-alikes a terminal without UTF-8 shows. Only the CR LF pair of a
// line end is kept as it is: any other byte below 32, a lone CR or LF included, becomes its
// picture (or look-alike), so no data byte ever reaches an editor or a terminal as a control code.
// A line end is recognised within the text given: convert whole pieces, never half a line end.
#include <string>
#include <string_view>

namespace merlix {

// How worksheet text is written: the code page 437 bytes as they are, UTF-8, or the ASCII
// look-alikes for a terminal without UTF-8.
enum class TextEncoding { Cp437, Utf8, Ascii };

// The UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t codePoint);

// Code page 437 text as UTF-8: 1 is U+263A, 27 is U+2190, 130 is U+00E9, 219 is U+2588.
std::string cp437ToUtf8(std::string_view text);
// Every byte as its glyph in UTF-8, CR and LF included: for text drawn as printed.
std::string glyphsToUtf8(std::string_view bytes);

// One byte of text, a CR or LF included, as its character in the encoding: the byte itself for
// code page 437, its glyph in UTF-8 or its ASCII look-alike. For text whose line ends are
// written apart from it.
void appendCharacter(std::string& out, char byte, TextEncoding encoding);
// Every byte of a text that holds no line end (a name, a place) as its character.
std::string textIn(std::string_view text, TextEncoding encoding);

}  // namespace merlix
