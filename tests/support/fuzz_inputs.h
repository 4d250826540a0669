#pragma once
// What one fuzz input does to the program, for each fuzz target in fuzz/: the same code runs
// under libFuzzer there and, over the inputs kept from earlier findings and over the seeds,
// in the ordinary tests. Everything happens in the memory file system: no file is made.
// Beyond crashes and sanitizer reports each input checks promises of the code it runs (a round
// trip that must give back what went in, a result of the promised form); a broken promise
// aborts with a message on standard error.
#include <cstdint>
#include <span>

namespace merlix::fuzzing {

using Input = std::span<const std::uint8_t>;

// The whole worksheet of one RIN over four database files carved from the input, to the File
// target or the Printer target, notes on. The input: RIN (2 bytes, little-endian), a flag byte
// (bit 0 printer, bit 1 compressed, bits 2-4 and 5-7 the on and off code counts), the six
// margin and paper bytes (top, bottom, left, right, height, width), the lengths of NAME2.DAT,
// INDIV2.DAT and MARR2.DAT (2 bytes each); the rest is NOTES2.DAT.
void worksheetInput(Input input);
// MERLIX.CFG: loaded, saved and loaded again.
void configurationInput(Input input);
// A RIN list file, whole and in pieces, and a --rin argument.
void rinListInput(Input input);
// Packed dates as text, typed dates packed.
void datesInput(Input input);
// The Soundex code of a surname.
void soundexInput(Input input);
// Look-ups in a name tree: the first byte is the length of a typed name that follows; the rest
// is NAME2.DAT.
void namesInput(Input input);

}  // namespace merlix::fuzzing
