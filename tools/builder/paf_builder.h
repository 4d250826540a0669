#pragma once
// Writes a PAF 2.x database (NAME2.DAT, INDIV2.DAT, MARR2.DAT, NOTES2.DAT) from a readable
// description. The tests make every fixture with it, and the sample database is built by it.
//
// The description, one statement a line; '#' starts a comment; keywords are case-insensitive;
// a text with blanks or special bytes is written in double quotes, where \xNN is any byte, \"
// a quote and \\ a backslash.
//
//   person RIN                   an individual; RINs need not be consecutive (gaps read as
//                                all-zero slots). Its lines, indented:
//     name G1 G2 G3 /Surname/ T  up to three given names, the surname between slashes, a title
//                                after; any part may be left out ("name /Smith/", "name Mary")
//     sex C                      one character (M, F, D for deleted, or "" for a zero byte,
//                                " " for a blank); default F
//     id TEXT                    up to 10 characters, padded with blanks
//     birth DATE [@ P1, P2, P3, P4]    likewise christening, death, burial; an empty place part
//                                      (", ,") is absent (0)
//     note TEXT                  a line of notes; the lines are joined by line breaks (byte 1)
//                                and laid into chained 256-byte records, zero filled
//     set FIELD NUMBER           raw value after linking: surname given1 given2 given3 title
//                                nextSibling ownMarriage parentsMarriage firstNotes (any
//                                16-bit value, -1 gives FF FF)
//   family NUMBER                a marriage; its lines:
//     husband RIN / wife RIN
//     children RIN RIN ...       the child chain, head first
//     marriage DATE [@ PLACES]
//     set FIELD NUMBER           husband wife childChainHead husbandNextMarriage wifeNextMarriage
//   notes NUMBER                 a raw notes record: "next N" and "text TEXT" lines (several
//                                text lines are joined as they stand, at most 254 bytes); the
//                                persons' note chains take the numbers no raw record uses
//   header FILE TEXT             raw characters 2..11 of the header of INDIV2.DAT or MARR2.DAT,
//                                padded with blanks (default: the highest record number written,
//                                right-aligned in 10 characters)
//   word TEXT                    one more text in NAME2.DAT that no record refers to
//   namerecord N LEFT RIGHT TEXT writes record N of NAME2.DAT as given, over the tree (for
//                                damaged trees); LEFT and RIGHT are raw 16-bit values
//   truncate FILE BYTES          cuts a written file to a length (FILE may be any of the four)
//   omit FILE                    leaves a file out
//
// DATE: 12 JAN 1890, ABT / BEF / AFT before it, JAN 1890, 1890, 12 FEB 1750/51 (dual year),
// a status word (SUBMITTED, "SEE NOTES", STILLBORN, "Not Married", ...), - for none, or
// "hex 76 20 B2 00" for raw bytes.
//
// A date or place part of several words needs no quotes; a quoted "" name or place part is
// present with the empty text. FILE is NAME2.DAT, INDIV2.DAT, MARR2.DAT or NOTES2.DAT (the
// .DAT may be left out). A family may only name persons of the description.
//
// Links are made from the description: each child's parentsMarriage and nextSibling from the
// family's children; each person's ownMarriage is the first family naming them as husband or
// wife; husbandNextMarriage and wifeNextMarriage follow the families of the same person in
// description order. Names and places go into NAME2.DAT once each (compared upper-cased), as
// one balanced binary search tree rooted at record 1.
#include <stdexcept>
#include <string>

namespace pafbuild {

struct DescriptionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Description;

// Writes the four files into directory (created when missing).
void buildDatabase(const std::string& description, const std::string& directory);
// The same from a description already parsed or made by a program (builder/description.h),
// for generated databases too large to go through the text form quickly.
void buildDatabase(const Description& description, const std::string& directory);

// A new temporary directory, ending in '/', holding the database.
std::string buildTemporaryDatabase(const std::string& description);

}  // namespace pafbuild
