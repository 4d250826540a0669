#pragma once
// RIN lists: the RIN list file of the starting-individual menu and of the batch mode.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace merlix {

// The RINs of a list file's text, read the way the list has always been read: blanks, commas
// and line ends before a number are skipped; a number ends at a blank, a comma or a line end
// (CR LF counts as one), and that one terminator is consumed with it; while anything is left,
// another number is read. So a remainder of separators only (an empty last line) reads as one
// more 0, and an item that does not begin with a decimal number reads as 0 too. A number
// beyond the 32-bit range is kept at its limit. A byte 26 (the DOS end-of-file mark) ends the
// text. The callers check the range.
//
// The text arrives piece by piece: scanRinText takes each piece in turn and adds the items it
// completes, finishRinText adds what the end of the text completes.
struct RinListItem {
  std::int32_t rin = 0;
  bool isNumber = false;  // the item begins with a decimal number; one that does not reads as 0
  bool whole = false;     // the number is the whole item ("3x" and "2.5" only begin with one)
  std::string text;       // the item's first bytes (up to kKeptItemText), for messages
};
constexpr std::size_t kKeptItemText = 64;
struct RinTextScan {
  bool inItem = false;
  bool afterCarriageReturn = false;  // an item just ended at a CR: an LF now belongs to it
  bool separatorsSeen = false;       // separators since the last item ended
  bool ended = false;                // a byte 26 ended the text
  std::string item;                  // the first bytes of the item being read
};
void scanRinText(RinTextScan& scan, std::string_view piece, std::vector<RinListItem>& items);
void finishRinText(RinTextScan& scan, std::vector<RinListItem>& items);

// A list file beyond these is no list of RINs (a database has at most 32767 individuals to
// name), and is not read further.
constexpr std::size_t kMostRinListItems = 1'000'000;
constexpr std::int64_t kMostRinListBytes = std::int64_t{64} << 20;
// How many of the items that are no number a read keeps the text of.
constexpr std::size_t kNamedRinListItems = 10;

enum class RinListLimit { None, Items, Bytes };

struct RinListFile {
  std::vector<std::int32_t> rins;  // every item in file order
  // The texts of the first kNamedRinListItems items that do not begin with a number (an
  // empty remainder is no such item), by their place in rins.
  std::map<std::size_t, std::string> notNumbers;
  // The places of every item that does not begin with a number: read as 0, no RIN at all.
  std::vector<std::size_t> notNumberPlaces;
  // The texts of the first kNamedRinListItems items that only begin with a number, read as
  // that number (as the menus have always read them), by their place in rins.
  std::map<std::size_t, std::string> partNumbers;
  // The numbers, as written, of the first kNamedRinListItems items whose number lies beyond the
  // 32-bit range (kept in rins at the end of the range on its side), by their place in rins, for
  // the messages to name them as written.
  std::map<std::size_t, std::string> typedRins;
  RinListLimit limit = RinListLimit::None;  // which limit the file passed; rins is then cut short
};

// The listed items that are RINs, in file order: those that do not begin with a number left out.
std::vector<std::int32_t> listedRins(std::span<const std::int32_t> rins, std::span<const std::size_t> notNumberPlaces);

// Reads a list file (a host path) a piece at a time, never more than the limits allow; a file
// that cannot be opened (a FIFO or device included) throws MerlixError.
RinListFile readRinListFile(const FileSystem& files, const std::string& path, std::size_t mostItems = kMostRinListItems,
                            std::int64_t mostBytes = kMostRinListBytes);
// The same from a stream (standard input, for a list given as "-"), read to its end or a limit.
RinListFile readRinListStream(std::istream& in, std::size_t mostItems = kMostRinListItems,
                              std::int64_t mostBytes = kMostRinListBytes);

// An item's text as a message shows it: at most 20 bytes, then "...", bytes past ASCII as '?'
// and control bytes as visible escapes (visibleText).
std::string shownItemText(std::string_view text);

// A RIN list typed on the command line ("12,7,12" or "12 7", ranges as "30-40"): every item
// must be a decimal number or two joined by '-', the second not below the first; anything
// else, an empty list included, has a fault: what is wrong for the user. A range
// holds at most kLongestRinRange RINs (more than any database links), so a mistyped end
// cannot ask for billions.
constexpr std::int64_t kLongestRinRange = 32767;
struct RinArgument {
  std::vector<std::int32_t> rins;
  // The RINs typed beyond the 32-bit range, as typed, by their place in rins (kept there at the
  // end of the range on their side, so outside every database's RINs).
  std::map<std::size_t, std::string> typed;
  std::string fault;
};
// room is how many more RINs the selection may take (the list file's kMostRinListItems over
// every --rin together); a list past it is a fault. A range that reaches beyond the 32-bit range
// is one too, its end named as typed; a single RIN beyond it is no fault but a RIN outside
// every database, kept in typed.
RinArgument readRinArgument(std::string_view text, std::size_t room = kMostRinListItems);

// A decimal number as a RIN argument gives it: an optional sign, then digits and nothing else.
// One beyond the 32-bit range is kept at the end of the range on its side.
std::optional<std::int32_t> parseRinNumber(std::string_view text);
// Whether parseRinNumber's value may stand for a number beyond the 32-bit range, so that a
// message names the number as typed.
bool atRinNumberEnd(std::int32_t rin);

// The RINs as a RIN list file: one a line, each line ended by CR LF; a RIN with a text in typed
// (by its place) is written as that text.
std::string rinListText(const std::vector<std::int32_t>& rins, const std::map<std::size_t, std::string>& typed = {});

}  // namespace merlix
