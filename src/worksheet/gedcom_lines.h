#pragma once
// The lines of a GEDCOM file: "LEVEL TAG VALUE" with CR LF, in UTF-8, at most 255 bytes with
// the line end. Values
// from the database are code page 437 bytes, each written as the character the screen shows
// for it; an '@' in a value is doubled, since a single one opens a cross-reference.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "worksheet/output_buffer.h"

namespace merlix {

constexpr std::size_t kGedcomLineBytes = 255;
// The longest piece of a notes line on one NOTE, CONT or CONC line.
constexpr std::size_t kGedcomNotePiece = 200;

// Code page 437 text as a GEDCOM value.
void appendGedcomText(std::string& out, std::string_view cp437);
std::string gedcomText(std::string_view cp437);
// Text of the host (a login name, a file name; UTF-8 already) as a value: '@' doubled, control
// bytes left out.
std::string gedcomHostText(std::string_view text);

// Writes head ("1 NAME"), a blank and value (already a GEDCOM value) unless it is empty, and
// CR LF. A line that would pass 255 bytes (CR LF included) is cut at the last whole character before.
void writeGedcomLine(OutputBuffer& out, std::string_view head, std::string_view value = {});

// A code page 437 line cut into pieces of at most `most` bytes once written: where it can,
// between two characters that are not blanks, so that no reader loses a blank at a join.
std::vector<std::string_view> gedcomPieces(std::string_view cp437, std::size_t most = kGedcomNotePiece);

}  // namespace merlix
