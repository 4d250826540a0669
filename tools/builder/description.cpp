/*
 * Reads the line-based text that describes a database into a Description. parseDescription cuts
 * each line into a keyword and the rest and hands both to Parser::statement, which either opens a
 * block, records a setting for a whole file, or passes the line to the block that is open. The
 * helpers throw a LineError without knowing where they are; parseDescription catches it and adds
 * the line number. Quoted text can hold characters that otherwise separate things, so the helpers
 * search and split with quotes in mind.
 */
#include "builder/description.h"

#include <cctype>
#include <charconv>
#include <string_view>

#include "builder/date_packing.h"
#include "builder/paf_builder.h"

namespace pafbuild {
namespace {

// Used only inside this file, and always turned into a DescriptionError before it leaves.
struct LineError {
  std::string message;
};

[[noreturn]] void bad(const std::string& message) { throw LineError{message}; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Position of the first c outside double quotes at or after from, or npos.
std::size_t findUnquoted(std::string_view text, char c, std::size_t from = 0) {
  // The search has to start outside quotes, since it assumes so here.
  bool quoted = false;
  for (std::size_t i = from; i < text.size(); ++i) {
    // Inside quotes a backslash covers the next character, so \" does not end the quoted text.
    if (quoted && text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && text[i] == c) {
      return i;
    }
  }
  // Reached only when c was not found, so a missing quote after a match goes unnoticed by this
  // call.
  if (quoted) bad("unterminated quote");
  return std::string_view::npos;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  bad("bad \\x escape");
}

// Decodes a quoted text starting at text[start] == '"'; end gets the position after the quote.
std::string decodeQuoted(std::string_view text, std::size_t start, std::size_t& end) {
  std::string result;
  std::size_t i = start + 1;
  for (; i < text.size() && text[i] != '"'; ++i) {
    if (text[i] != '\\') {
      result += text[i];
      continue;
    }
    if (++i >= text.size()) bad("unterminated quote");
    if (text[i] == '"' || text[i] == '\\') {
      result += text[i];
    } else if (text[i] == 'x' && i + 2 < text.size()) {
      result += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
      i += 2;
    } else {
      bad("bad escape in quoted text");
    }
  }
  if (i >= text.size()) bad("unterminated quote");
  end = i + 1;
  return result;
}

// Words separated by blanks; a quoted word keeps its blanks and may be empty.
std::vector<std::string> splitWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r') {
      ++i;
    } else if (text[i] == '"') {
      // The start is passed by value and the end by reference, so i can serve as both and moves
      // past the closing quote.
      words.push_back(decodeQuoted(text, i, i));
    } else {
      // A quote ends a bare word too: ab"c d" is the two words ab and c d.
      std::size_t start = i;
      while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '"') ++i;
      words.emplace_back(text.substr(start, i - start));
    }
  }
  return words;
}

// A whole-line text: one quoted text, or the bare rest of the line as it stands.
std::string textArgument(std::string_view rest) {
  // Bare text keeps its inner blanks but loses those at its ends. Text that needs them, or starts
  // with a quote, has to be quoted.
  rest = trim(rest);
  if (!rest.empty() && rest.front() == '"') {
    std::size_t end = 0;
    std::string text = decodeQuoted(rest, 0, end);
    if (!trim(rest.substr(end)).empty()) bad("text after the closing quote");
    return text;
  }
  return std::string(rest);
}

// Several words joined by one blank; nullopt when there are none.
std::optional<std::string> joinedWords(std::string_view text) {
  // A quoted empty word still counts as a word, so "" gives an empty text and not nullopt.
  std::vector<std::string> words = splitWords(text);
  if (words.empty()) return std::nullopt;
  std::string joined = words[0];
  for (std::size_t i = 1; i < words.size(); ++i) joined += " " + words[i];
  return joined;
}

long long number(std::string_view word, long long low, long long high) {
  word = trim(word);
  long long value = 0;
  // from_chars does not skip blanks or take a plus sign, and reports overflow as an error.
  // Comparing end makes sure that the whole word was used, so "12x" fails.
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (word.empty() || error != std::errc() || end != word.data() + word.size() || value < low || value > high)
    bad("bad number: " + std::string(word));
  return value;
}

int recordNumber(std::string_view word) { return static_cast<int>(number(word, 1, 32767)); }

// Gives the one spelling used as the key for headers, truncations and omitted files: name2 becomes
// NAME2.DAT.
std::string fileName(std::string_view word) {
  std::string name = upperAscii(std::string(trim(word)));
  if (name.find('.') == std::string::npos) name += ".DAT";
  if (name != "NAME2.DAT" && name != "INDIV2.DAT" && name != "MARR2.DAT" && name != "NOTES2.DAT")
    bad("unknown file: " + std::string(word));
  return name;
}

// Reads "DATE @ PART, PART, PART, PART", where both sides may be missing. Without a date packDate
// gets an empty text and returns the packed form for none.
PlacedEvent event(std::string_view rest) {
  PlacedEvent result;
  std::size_t at = findUnquoted(rest, '@');
  std::string_view datePart = rest.substr(0, at);
  std::optional<std::string> date = joinedWords(datePart);
  result.date = packDate(date.value_or(""));
  if (at == std::string_view::npos) return result;
  std::string_view places = rest.substr(at + 1);
  for (std::size_t part = 0;; ++part) {
    std::size_t comma = findUnquoted(places, ',');
    // Checked before the part is stored, as places has room for four. An empty part stays unset:
    // "Boston,,Ohio" fills the first and third.
    if (part >= 4) bad("more than four place parts");
    result.places[part] = joinedWords(places.substr(0, comma));
    if (comma == std::string_view::npos) break;
    places.remove_prefix(comma + 1);
  }
  return result;
}

// "name G1 G2 G3 /Surname/ Title"
void personName(std::string_view rest, PersonDescription& person) {
  std::size_t open = findUnquoted(rest, '/');
  // Without a slash open is npos, and the whole text is given names.
  std::vector<std::string> given = splitWords(rest.substr(0, open));
  if (given.size() > 3) bad("more than three given names");
  for (std::size_t i = 0; i < given.size(); ++i) person.names[kGiven1 + i] = given[i];
  if (open == std::string_view::npos) return;
  // Starting behind the first slash is allowed because that slash was found outside quotes.
  std::size_t close = findUnquoted(rest, '/', open + 1);
  if (close == std::string_view::npos) bad("surname without its closing '/'");
  person.names[kSurname] = joinedWords(rest.substr(open + 1, close - open - 1));
  person.names[kTitle] = joinedWords(rest.substr(close + 1));
}

// Reads a field name and a raw number. The name is compared and stored in lower case, so code that
// looks settings up must use lower case too.
RawSetting setting(std::string_view rest, std::initializer_list<const char*> fields) {
  std::vector<std::string> words = splitWords(rest);
  if (words.size() != 2) bad("set takes a field and a number");
  std::string field;
  for (char c : words[0]) field += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool known = false;
  for (const char* f : fields) {
    std::string lower;
    for (const char* p = f; *p; ++p) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    known = known || lower == field;
  }
  if (!known) bad("unknown field: " + words[0]);
  // The range takes a 16-bit value written either as signed or as unsigned: -1 and 65535 are both
  // accepted.
  return {field, static_cast<std::int32_t>(number(words[1], -32768, 65535))};
}

// The kind of item that the following statements belong to.
enum class Block { None, Person, Family, Notes };

struct Parser {
  Description description;
  Block block = Block::None;

  // Keywords that open a block or concern a file are tested first, so they work anywhere and end
  // the block before them. The others go to the last item of the open block's list, which is why
  // back() is never called on an empty one.
  void statement(const std::string& keyword, std::string_view rest) {
    if (keyword == "person") {
      int rin = recordNumber(rest);
      // A person is described once: a second block with the same RIN is an error, not an addition.
      for (const PersonDescription& p : description.persons)
        if (p.rin == rin) bad("person " + std::to_string(rin) + " twice");
      description.persons.push_back({});
      description.persons.back().rin = rin;
      block = Block::Person;
    } else if (keyword == "family") {
      int number = recordNumber(rest);
      for (const FamilyDescription& f : description.families)
        if (f.number == number) bad("family " + std::to_string(number) + " twice");
      description.families.push_back({});
      description.families.back().number = number;
      block = Block::Family;
    } else if (keyword == "notes") {
      int number = recordNumber(rest);
      for (const NotesDescription& n : description.notes)
        if (n.number == number) bad("notes " + std::to_string(number) + " twice");
      description.notes.push_back({});
      description.notes.back().number = number;
      block = Block::Notes;
    } else if (keyword == "header" || keyword == "truncate") {
      rest = trim(rest);
      std::size_t blank = rest.find_first_of(" \t");
      if (blank == std::string_view::npos) bad(keyword + " takes a file and a value");
      std::string file = fileName(rest.substr(0, blank));
      if (keyword == "truncate") {
        // A later truncate for the same file replaces the earlier one.
        description.truncations[file] = number(rest.substr(blank + 1), 0, 1LL << 40);
      } else {
        if (file != "INDIV2.DAT" && file != "MARR2.DAT") bad("only INDIV2.DAT and MARR2.DAT have a header");
        std::string text = textArgument(rest.substr(blank + 1));
        if (text.size() > 10) bad("a header holds 10 characters");
        description.headers[file] = text;
      }
      // With no block open, a following "name" or "text" line is an error and does not reach the
      // previous item.
      block = Block::None;
    } else if (keyword == "omit") {
      description.omitted.insert(fileName(rest));
      block = Block::None;
    } else if (keyword == "word") {
      description.words.push_back(textArgument(rest));
      block = Block::None;
    } else if (keyword == "namerecord") {
      std::vector<std::string> words = splitWords(rest);
      if (words.size() != 4) bad("namerecord takes NUMBER LEFT RIGHT TEXT");
      NameRecordDescription record{recordNumber(words[0]), static_cast<int>(number(words[1], -32768, 65535)),
                                   static_cast<int>(number(words[2], -32768, 65535)), words[3]};
      if (record.text.size() > 17) bad("a name text holds 17 bytes");
      description.nameRecords.push_back(record);
      block = Block::None;
    } else if (block == Block::Person) {
      personStatement(keyword, rest, description.persons.back());
    } else if (block == Block::Family) {
      familyStatement(keyword, rest, description.families.back());
    } else if (block == Block::Notes) {
      NotesDescription& notes = description.notes.back();
      // Text lines are added to each other with nothing between them, so a blank at a seam has to
      // be quoted.
      if (keyword == "next")
        notes.next = static_cast<int>(number(rest, -32768, 65535));
      else if (keyword == "text")
        notes.text += textArgument(rest);
      else
        bad("unknown statement in notes: " + keyword);
      // Tested after each statement on the text so far, so several short lines that together pass
      // 254 bytes are caught at the line that goes over.
      if (notes.text.size() > 254) bad("a notes record holds 254 text bytes");
    } else {
      bad("unknown statement: " + keyword);
    }
  }

  static void personStatement(const std::string& keyword, std::string_view rest, PersonDescription& person) {
    if (keyword == "name") {
      personName(rest, person);
    } else if (keyword == "sex") {
      std::string sex = textArgument(rest);
      if (sex.size() > 1) bad("sex is one character");
      // An empty text is allowed and stores 0.
      person.sex = sex.empty() ? 0 : static_cast<std::uint8_t>(sex[0]);
    } else if (keyword == "id") {
      person.id = textArgument(rest);
      if (person.id.size() > 10) bad("an id holds 10 characters");
    } else if (keyword == "birth" || keyword == "christening" || keyword == "death" || keyword == "burial") {
      std::size_t kind = keyword == "birth" ? 0 : keyword == "christening" ? 1 : keyword == "death" ? 2 : 3;
      // The order birth, christening, death, burial is the index into events. A repeated statement
      // replaces the whole event.
      person.events[kind] = event(rest);
    } else if (keyword == "note") {
      person.noteLines.push_back(textArgument(rest));
    } else if (keyword == "set") {
      person.settings.push_back(setting(rest, {"surname", "given1", "given2", "given3", "title", "nextSibling",
                                               "ownMarriage", "parentsMarriage", "firstNotes"}));
    } else {
      bad("unknown statement in person: " + keyword);
    }
  }

  static void familyStatement(const std::string& keyword, std::string_view rest, FamilyDescription& family) {
    if (keyword == "husband") {
      family.husband = recordNumber(rest);
    } else if (keyword == "wife") {
      family.wife = recordNumber(rest);
    } else if (keyword == "children") {
      // Several children lines add up, in the order written.
      for (const std::string& word : splitWords(rest)) family.children.push_back(recordNumber(word));
    } else if (keyword == "marriage") {
      family.marriage = event(rest);
    } else if (keyword == "set") {
      family.settings.push_back(
          setting(rest, {"husband", "wife", "childChainHead", "husbandNextMarriage", "wifeNextMarriage"}));
    } else {
      bad("unknown statement in family: " + keyword);
    }
  }
};

}  // namespace

// Changes only a to z, independent of the locale, and leaves other bytes alone.
std::string upperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

Description parseDescription(const std::string& text) {
  Parser parser;
  std::size_t start = 0;
  // The last line needs no newline: end is then the size of the text, and start moves one past it,
  // which ends the loop.
  for (int lineNumber = 1; start <= text.size(); ++lineNumber) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // The line is a view into text. What the description keeps is copied into strings, so text may
    // go away afterwards.
    std::string_view line(text.data() + start, end - start);
    // Moved on before the line is read, as an empty line leaves the body early with continue.
    start = end + 1;
    try {
      // A # outside quotes starts a comment. The search also fails on an unpaired quote before it,
      // even in bare text, so a note with one inch mark must be quoted and the mark escaped.
      line = line.substr(0, findUnquoted(line, '#'));
      line = trim(line);
      if (line.empty()) continue;
      std::size_t blank = line.find_first_of(" \t");
      std::string keyword;
      for (char c : line.substr(0, blank)) keyword += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // A keyword alone needs its own case: npos + 1 is 0, and the rest would be the whole line
      // again.
      std::string_view rest = blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
      parser.statement(keyword, rest);
    } catch (const LineError& error) {
      throw DescriptionError("line " + std::to_string(lineNumber) + ": " + error.message);
    } catch (const DescriptionError& error) {
      // Errors from packDate arrive as DescriptionError and get the line number here.
      throw DescriptionError("line " + std::to_string(lineNumber) + ": " + error.what());
    }
  }
  return parser.description;
}

}  // namespace pafbuild
