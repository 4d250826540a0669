/*
 * Turns code page 437 bytes into UTF-8, ASCII or unchanged text. Conversion goes byte by byte
 * through the code page tables, and code points are then packed as UTF-8. Only cp437ToUtf8 treats
 * CR LF as a line end; the other conversions take both bytes as characters.
 */
#include "platform/text_encoding.h"

#include <cstdint>

#include "platform/cp437.h"

namespace merlix {
namespace {

// Calls line() for each CR LF pair and glyph(byte) for every other byte.
template <typename Line, typename Glyph>
void eachCharacter(std::string_view text, Line line, Glyph glyph) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR or LF standing alone is no line end and goes to glyph; the bound check keeps a final CR
    // from reading past the text.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      line();
      ++i;
    } else {
      glyph(static_cast<std::uint8_t>(text[i]));
    }
  }
}

}  // namespace

// The lead byte tells the length and each later byte carries six bits: U+00E9 becomes C3 A9,
// U+2502 becomes E2 94 82.
void appendUtf8(std::string& out, char32_t codePoint) {
  auto unit = [&out](char32_t value) { out += static_cast<char>(static_cast<unsigned char>(value)); };
  if (codePoint < 0x80) {
    unit(codePoint);
  } else if (codePoint < 0x800) {
    unit(0xC0 | (codePoint >> 6));
    unit(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    unit(0xE0 | (codePoint >> 12));
    unit(0x80 | ((codePoint >> 6) & 0x3F));
    unit(0x80 | (codePoint & 0x3F));
  } else {
    unit(0xF0 | (codePoint >> 18));
    unit(0x80 | ((codePoint >> 12) & 0x3F));
    unit(0x80 | ((codePoint >> 6) & 0x3F));
    unit(0x80 | (codePoint & 0x3F));
  }
}

std::string cp437ToUtf8(std::string_view text) {
  std::string out;
  // A guess at the size, as one byte may become up to three; the string still grows if needed.
  out.reserve(text.size() + text.size() / 2);
  eachCharacter(
      text, [&] { out += "\r\n"; }, [&](std::uint8_t byte) { appendUtf8(out, cp437ToUnicode(byte)); });
  return out;
}

std::string glyphsToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  // No pairing here, so CR and LF come out as their pictures.
  for (char byte : bytes) appendUtf8(out, cp437ToUnicode(static_cast<std::uint8_t>(byte)));
  return out;
}

void appendCharacter(std::string& out, char byte, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Cp437: out += byte; break;
    case TextEncoding::Utf8: appendUtf8(out, cp437ToUnicode(static_cast<std::uint8_t>(byte))); break;
    case TextEncoding::Ascii: out += cp437ToAscii(static_cast<std::uint8_t>(byte)); break;
  }
}

std::string textIn(std::string_view text, TextEncoding encoding) {
  std::string out;
  out.reserve(text.size());
  for (char byte : text) appendCharacter(out, byte, encoding);
  return out;
}

}  // namespace merlix
