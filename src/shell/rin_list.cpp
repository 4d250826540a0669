#include "shell/rin_list.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <istream>
#include <limits>
#include <memory>
#include <span>
#include <string>

#include "platform/ascii_text.h"
#include "platform/decimal_number.h"

namespace merlix {
namespace {

constexpr char kEndOfFileMark = 26;

bool isSeparator(char ch) { return ch == ' ' || ch == ',' || ch == '\r' || ch == '\n'; }

// The value of the decimal number an item begins with (an optional sign, then digits), kept
// at the 32-bit limits; 0 when it does not begin with one. whole tells whether the number is
// the whole item, begins whether there is one at all.
std::int32_t leadingNumber(std::string_view item, bool* whole = nullptr, bool* begins = nullptr) {
  // The limit is 2147483648, one above the highest 32-bit value, because the negative side reaches
  // that far.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  const DecimalNumber number = readDecimal(item, kLimit, SignRule::OptionalSign);
  if (whole) *whole = number.digits > 0 && number.length == item.size();
  if (begins) *begins = number.digits > 0;
  if (number.digits == 0) return 0;
  // A held magnitude of 2147483648 negated is exactly the lowest 32-bit value; the positive side
  // below has to stop one lower.
  if (number.negative) return static_cast<std::int32_t>(-number.magnitude);
  return static_cast<std::int32_t>(std::min(number.magnitude, kLimit - 1));
}

// The sign and digits an item begins with.
std::string leadingNumberText(std::string_view item) {
  return std::string(item.substr(0, readDecimal(item, 1, SignRule::OptionalSign).length));
}

}  // namespace

// With "12\r\n7" the CR completes 12, the LF is passed over as part of the same line end, and 7
// stays in scan.item until a later separator or finishRinText completes it.
void scanRinText(RinTextScan& scan, std::string_view piece, std::vector<RinListItem>& items) {
  auto endItem = [&] {
    bool whole = false;
    bool begins = false;
    const std::int32_t rin = leadingNumber(scan.item, &whole, &begins);
    items.push_back({rin, begins, whole, std::move(scan.item)});
    // The text was moved away, which leaves the string in an unspecified state, so it is emptied
    // before its next use.
    scan.item.clear();
    scan.inItem = false;
    scan.separatorsSeen = false;
  };
  for (const char ch : piece) {
    // The end mark holds for later pieces too: whatever they contain is ignored.
    if (scan.ended) return;
    if (ch == kEndOfFileMark) {
      scan.ended = true;
      return;
    }
    if (scan.inItem) {
      if (isSeparator(ch)) {
        endItem();  // the separator that ends an item goes with it
        // Must come after endItem and tells the next character, perhaps in the next piece, whether
        // an LF still belongs to this line end.
        scan.afterCarriageReturn = ch == '\r';
      } else if (scan.item.size() < kKeptItemText) {
        scan.item += ch;
      }
      continue;
    }
    if (isSeparator(ch)) {
      // CR LF ends an item as one separator.
      if (!(scan.afterCarriageReturn && ch == '\n')) scan.separatorsSeen = true;
      // Only the very next character can complete a CR LF, so a second LF counts as a separator of
      // its own.
      scan.afterCarriageReturn = false;
      continue;
    }
    scan.afterCarriageReturn = false;
    scan.inItem = true;
    scan.item.assign(1, ch);
  }
}

// An item cut off by the end of the text or by the end mark is still completed here. "12\r\n"
// gives just 12, while "12\r\n\r\n" gives 12 and 0.
void finishRinText(RinTextScan& scan, std::vector<RinListItem>& items) {
  // While anything is left another number is read, so separators alone read as one more 0.
  if (scan.inItem || scan.separatorsSeen) {
    bool whole = false;
    bool begins = false;
    const std::int32_t rin = leadingNumber(scan.item, &whole, &begins);
    items.push_back({rin, begins, whole, std::move(scan.item)});
  }
  // Back to the starting state, so the same scan can take another text.
  scan = RinTextScan{};
}

namespace {

// The reading of a list a piece at a time: read fills the buffer from the next byte on and
// gives how many bytes it put there, 0 at the end.
RinListFile readRinList(const std::function<std::size_t(std::span<std::uint8_t>)>& read, std::size_t mostItems,
                        std::int64_t mostBytes) {
  RinListFile list;
  RinTextScan scan;
  std::vector<RinListItem> items;
  auto take = [&] {
    for (RinListItem& item : items) {
      if (list.rins.size() >= mostItems) {
        list.limit = RinListLimit::Items;
        break;
      }
      // The number as written, read before the item's text is taken.
      if (item.isNumber && atRinNumberEnd(item.rin) && list.typedRins.size() < kNamedRinListItems)
        list.typedRins.emplace(list.rins.size(), leadingNumberText(item.text));
      if (!item.isNumber && !item.text.empty()) {
        list.notNumberPlaces.push_back(list.rins.size());
        if (list.notNumbers.size() < kNamedRinListItems)
          list.notNumbers.emplace(list.rins.size(), std::move(item.text));
      } else if (item.isNumber && !item.whole && list.partNumbers.size() < kNamedRinListItems) {
        list.partNumbers.emplace(list.rins.size(), std::move(item.text));
      }
      list.rins.push_back(item.rin);
    }
    items.clear();
  };
  std::vector<std::uint8_t> buffer(std::size_t{64} << 10);
  // One byte past the limit is read to tell a file of exactly the limit from a longer one.
  for (std::int64_t offset = 0; list.limit == RinListLimit::None && !scan.ended;) {
    const std::int64_t wanted =
        std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), mostBytes + 1 - offset);
    const std::size_t got = read(std::span(buffer.data(), static_cast<std::size_t>(wanted)));
    if (got == 0) break;
    const auto within =
        static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(got), mostBytes - offset));
    scanRinText(scan, std::string_view(reinterpret_cast<const char*>(buffer.data()), within), items);
    take();
    offset += static_cast<std::int64_t>(got);
    if (offset > mostBytes && !scan.ended && list.limit == RinListLimit::None) list.limit = RinListLimit::Bytes;
  }
  if (list.limit == RinListLimit::None) {
    finishRinText(scan, items);
    take();
  }
  return list;
}

}  // namespace

RinListFile readRinListFile(const FileSystem& files, const std::string& path, std::size_t mostItems,
                            std::int64_t mostBytes) {
  const std::unique_ptr<ReadableFile> file = files.openForReading(path);
  std::int64_t offset = 0;
  return readRinList(
      [&](std::span<std::uint8_t> buffer) {
        // readAt fills what is past the end with 0: only what came from the file counts.
        const std::size_t got = file->readAt(offset, buffer);
        offset += static_cast<std::int64_t>(got);
        return got;
      },
      mostItems, mostBytes);
}

RinListFile readRinListStream(std::istream& in, std::size_t mostItems, std::int64_t mostBytes) {
  return readRinList(
      [&](std::span<std::uint8_t> buffer) {
        // A short read at the end still reports its bytes through gcount; the next call then gives
        // 0, which ends the loop.
        in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
        return static_cast<std::size_t>(in.gcount());
      },
      mostItems, mostBytes);
}

// Walks both lists once, side by side, so the places must be ascending and without repeats. {5, 0,
// 8} with place 1 gives {5, 8}; a 0 really written in the file has no place listed and stays.
std::vector<std::int32_t> listedRins(std::span<const std::int32_t> listed,
                                     std::span<const std::size_t> notNumberPlaces) {
  std::vector<std::int32_t> rins;
  // The min keeps the unsigned subtraction from wrapping round if there are more places than
  // items.
  rins.reserve(listed.size() - std::min(listed.size(), notNumberPlaces.size()));
  auto junk = notNumberPlaces.begin();
  for (std::size_t i = 0; i < listed.size(); ++i) {
    if (junk != notNumberPlaces.end() && *junk == i) {
      ++junk;
      continue;
    }
    rins.push_back(listed[i]);
  }
  return rins;
}

std::string shownItemText(std::string_view text) {
  constexpr std::size_t kShown = 20;
  std::string shown;
  // char may be signed, and then bytes past ASCII are negative and would pass the test without the
  // cast.
  for (const char ch : text.substr(0, kShown)) shown += static_cast<unsigned char>(ch) < 128 ? ch : '?';
  shown = visibleText(shown);
  if (text.size() > kShown) shown += "...";
  return shown;
}

bool atRinNumberEnd(std::int32_t rin) {
  return rin == std::numeric_limits<std::int32_t>::max() || rin == std::numeric_limits<std::int32_t>::min();
}

std::optional<std::int32_t> parseRinNumber(std::string_view text) {
  bool whole = false;
  std::int32_t rin = leadingNumber(text, &whole);
  if (!whole) return std::nullopt;
  return rin;
}

RinArgument readRinArgument(std::string_view text, std::size_t room) {
  RinArgument result;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ',' || text[pos] == ' ') {
      ++pos;
      continue;
    }
    std::size_t start = pos;
    while (pos < text.size() && text[pos] != ',' && text[pos] != ' ') ++pos;
    const std::string_view item = text.substr(start, pos - start);
    // A '-' after the first character joins the two ends of a range; one at the start is a sign.
    const std::size_t dash = item.find('-', 1);
    std::optional<std::int32_t> first = parseRinNumber(item.substr(0, dash));
    std::optional<std::int32_t> last = dash == std::string_view::npos ? first : parseRinNumber(item.substr(dash + 1));
    if (!first || !last) {
      result.fault = std::string("\"").append(item).append("\" is neither a RIN nor a range of RINs");
      return result;
    }
    if (dash == std::string_view::npos) {
      // One RIN, whatever its size, is a RIN outside the database when it is no RIN of it.
      if (atRinNumberEnd(*first)) result.typed.emplace(result.rins.size(), item);
    } else {
      for (const std::string_view end : {item.substr(0, dash), item.substr(dash + 1)}) {
        if (atRinNumberEnd(*parseRinNumber(end))) {
          result.fault = std::string("RIN ").append(end).append(" is beyond every RIN");
          return result;
        }
      }
    }
    if (*last < *first) {
      result.fault = std::string("the range ").append(item).append(" ends below its start");
      return result;
    }
    if (std::int64_t{*last} - *first >= kLongestRinRange) {
      result.fault = std::string("the range ")
                         .append(item)
                         .append(" holds more than ")
                         .append(std::to_string(kLongestRinRange))
                         .append(" RINs");
      return result;
    }
    if (std::int64_t{*last} - *first + 1 > static_cast<std::int64_t>(room - result.rins.size())) {
      result.fault = "the RINs given are more than " + std::to_string(kMostRinListItems);
      result.rins.clear();
      return result;
    }
    for (std::int64_t rin = *first; rin <= *last; ++rin) result.rins.push_back(static_cast<std::int32_t>(rin));
  }
  if (result.rins.empty()) result.fault = "no RIN given";
  return result;
}

std::string rinListText(const std::vector<std::int32_t>& rins, const std::map<std::size_t, std::string>& typed) {
  std::string text;
  for (std::size_t i = 0; i < rins.size(); ++i) {
    const auto written = typed.find(i);
    text += (written != typed.end() ? written->second : std::to_string(rins[i])) + "\r\n";
  }
  return text;
}

}  // namespace merlix
