#include "platform/linux/pdf_assembly.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>

#include "platform/cp437.h"
#include "platform/error.h"
#include "platform/linux/fd_io.h"
#include "platform/linux/loaded_library.h"
#include "platform/linux/qpdf_library.h"

namespace merlix {
namespace {

// The objects every document has, written with the tail.
constexpr std::uint32_t kCatalog = 1, kPageTree = 2, kInformation = 3, kOutline = 4, kFirstBodyObject = 5;

constexpr std::size_t kWrittenAtOnce = std::size_t{1} << 20;

// The bytes on their way to the end of the file, a megabyte at a time.
struct Output {
  PdfAssembly& assembly;
  std::uint64_t at;  // where buffer goes in the file
  std::string buffer{};

  std::uint64_t position() const { return at + buffer.size(); }
  void flush() {
    std::size_t done = 0;
    if (std::optional<int> err = writeAll(assembly.fd, buffer, done))
      fail(errorNumberForErrno(*err), assembly.path + ": cannot write");
    at += buffer.size();
    buffer.clear();
  }
  void add(std::string_view bytes) {
    buffer.append(bytes);
    if (buffer.size() >= kWrittenAtOnce) flush();
  }
};

// Writing starts at the end of the body: a tail written before is cut off.
Output atBodyEnd(PdfAssembly& assembly) {
  if (::ftruncate(assembly.fd, static_cast<off_t>(assembly.bodyLength)) != 0 ||
      ::lseek(assembly.fd, static_cast<off_t>(assembly.bodyLength), SEEK_SET) < 0)
    fail(errorNumberForErrno(errno), assembly.path);
  return Output{assembly, assembly.bodyLength};
}

std::string reference(std::uint32_t number) { return std::to_string(number) + " 0 R"; }

// zlib, loaded as the other first-use libraries are (cairo and qpdf have it loaded already in a
// PDF run).
using Compress2 = int (*)(unsigned char*, unsigned long*, const unsigned char*, unsigned long, int);
using CompressBound = unsigned long (*)(unsigned long);

// The bytes deflated as /FlateDecode reads them; nullopt without zlib (they go as they are).
// The library stays loaded once loaded, so loading it again finds it there.
std::optional<std::string> deflated(std::string_view bytes) {
  const LoadedLibrary zlib =
      loadLibrary({.what = "zlib", .purpose = "to pack the PDF", .package = "zlib1g", .sonames = "libz.so.1"});
  if (!zlib.handle) return std::nullopt;
  std::string missing;
  Compress2 compress = nullptr;
  CompressBound bound = nullptr;
  bindFunction(zlib, compress, "compress2", missing);
  bindFunction(zlib, bound, "compressBound", missing);
  if (!missing.empty()) return std::nullopt;
  std::string packed(bound(static_cast<unsigned long>(bytes.size())), '\0');
  unsigned long length = static_cast<unsigned long>(packed.size());
  constexpr int kLevel = 1;  // the fastest: the file is about 1 % larger than at the default
  if (compress(reinterpret_cast<unsigned char*>(packed.data()), &length,
               reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()),
               kLevel) != 0)
    return std::nullopt;
  packed.resize(length);
  return packed;
}

// A stream object of the bytes, deflated when zlib is there; dictionary holds the other keys.
void addStreamObject(Output& out, std::uint32_t number, const std::string& dictionary, std::string_view bytes) {
  const std::optional<std::string> packed = deflated(bytes);
  const std::string_view data = packed ? std::string_view(*packed) : bytes;
  out.add(std::to_string(number) + " 0 obj\n<< " + dictionary + (packed ? " /Filter /FlateDecode" : "") + " /Length " +
          std::to_string(data.size()) + " >>\nstream\n");
  out.add(data);
  out.add("\nendstream\nendobj\n");
}

// The objects that are no streams (of a part, or of the tail), gathered into object streams of
// up to kObjectsAStream objects; each stream takes the next number after those of offsets
// (which streamOf matches in length).
constexpr std::size_t kObjectsAStream = 100;
struct ObjectStream {
  std::vector<std::uint64_t>& offsets;
  std::vector<std::uint32_t>& streamOf;
  std::vector<std::uint32_t> numbers{};
  std::string header{};  // "NUMBER OFFSET " for each
  std::string objects{};

  void flush(Output& out) {
    if (numbers.empty()) return;
    const auto number = static_cast<std::uint32_t>(offsets.size() + 1);
    offsets.push_back(out.position());
    streamOf.push_back(0);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      offsets[numbers[i] - 1] = i;
      streamOf[numbers[i] - 1] = number;
    }
    addStreamObject(out, number,
                    "/Type /ObjStm /N " + std::to_string(numbers.size()) + " /First " + std::to_string(header.size()),
                    header + objects);
    numbers.clear();
    header.clear();
    objects.clear();
  }
  void add(Output& out, std::uint32_t number, std::string_view text) {
    numbers.push_back(number);
    header += std::to_string(number) + ' ' + std::to_string(objects.size()) + ' ';
    objects.append(text).push_back('\n');
    if (numbers.size() >= kObjectsAStream) flush(out);
  }
};

// The whole part in memory, read from the start to the end in large reads: qpdf then finds its
// objects there, not through a seek and a read of the file for each.
std::string wholePart(const std::string& partPath) {
  const int fd = ::open(partPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(errorNumberForErrno(errno), "cannot read the spooled PDF " + partPath);
  std::string bytes;
  struct stat about {};
  if (::fstat(fd, &about) == 0 && about.st_size > 0) bytes.reserve(static_cast<std::size_t>(about.st_size));
  char block[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int err = errno;
      ::close(fd);
      fail(errorNumberForErrno(err), "cannot read the spooled PDF " + partPath);
    }
    if (got == 0) break;
    bytes.append(block, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// The characters that end a token: white space and the delimiters.
bool endsToken(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0' || c == '(' || c == ')' ||
         c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' || c == '%';
}

// The digits from at, as a number; end is where they stop.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t& end) {
  end = at;
  long value = 0;
  while (end < text.size() && isDigit(text[end]) && value < (1L << 30)) value = value * 10 + (text[end++] - '0');
  if (end == at || value >= (1L << 30)) return std::nullopt;
  return static_cast<int>(value);
}

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

// From at, past white space and comments.
std::size_t pastSpace(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    if (isSpace(text[at])) {
      ++at;
    } else if (text[at] == '%') {
      while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
    } else {
      break;
    }
  }
  return at;
}

constexpr std::size_t kNoEnd = std::string_view::npos;

std::size_t pastValue(std::string_view text, std::size_t at, int depth = 0);

// Past a literal string that starts at at.
std::size_t pastString(std::string_view text, std::size_t at) {
  int open = 0;
  for (; at < text.size(); ++at) {
    if (text[at] == '\\') {
      ++at;
    } else if (text[at] == '(') {
      ++open;
    } else if (text[at] == ')' && --open == 0) {
      return at + 1;
    }
  }
  return kNoEnd;
}

// Past the items of a dictionary (pairs) or an array from at, to the closing mark.
std::size_t pastItems(std::string_view text, std::size_t at, std::string_view close, int depth) {
  for (;;) {
    at = pastSpace(text, at);
    if (text.substr(at, close.size()) == close) return at + close.size();
    at = pastValue(text, at, depth + 1);
    if (at == kNoEnd) return kNoEnd;
  }
}

// Past a token that starts at at: a name, a number, a keyword, or the reference "12 0 R".
std::size_t pastToken(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && !endsToken(text[end])) ++end;
  std::size_t idEnd = 0, generationEnd = 0;
  if (!isDigit(text[at]) || !digitsAt(text, at, idEnd) || idEnd != end || idEnd >= text.size() || text[idEnd] != ' ' ||
      !digitsAt(text, idEnd + 1, generationEnd))
    return end;
  const bool reference = generationEnd + 1 < text.size() && text[generationEnd] == ' ' &&
                         text[generationEnd + 1] == 'R' &&
                         (generationEnd + 2 == text.size() || endsToken(text[generationEnd + 2]));
  return reference ? generationEnd + 2 : end;
}

// Past the value that starts at at (white space skipped): a string, a dictionary, an array, a
// name, a reference "12 0 R" or any other token; kNoEnd when the text ends inside it.
std::size_t pastValue(std::string_view text, std::size_t at, int depth) {
  at = pastSpace(text, at);
  if (at >= text.size() || depth > 32) return kNoEnd;
  const char c = text[at];
  if (c == '(') return pastString(text, at);
  if (text.substr(at, 2) == "<<") return pastItems(text, at + 2, ">>", depth);
  if (c == '<') {
    const std::size_t close = text.find('>', at);
    return close == kNoEnd ? kNoEnd : close + 1;
  }
  if (c == '[') return pastItems(text, at + 1, "]", depth);
  if (c == ')' || c == '>' || c == ']' || c == '{' || c == '}') return kNoEnd;
  return pastToken(text, at);
}

// The entry of key in the dictionary that is the whole of text: where it starts and ends, and
// where its value starts; nullopt without it (or for text that is no dictionary).
struct DictionaryEntry {
  std::size_t start = 0, value = 0, end = 0;
};
std::optional<DictionaryEntry> entryOf(std::string_view text, std::string_view key) {
  std::size_t at = pastSpace(text, 0);
  if (text.substr(at, 2) != "<<") return std::nullopt;
  for (at += 2;;) {
    const std::size_t start = pastSpace(text, at);
    if (start >= text.size() || text[start] != '/') return std::nullopt;
    const std::size_t keyEnd = pastValue(text, start);
    const std::size_t end = keyEnd == std::string_view::npos ? keyEnd : pastValue(text, keyEnd);
    if (end == std::string_view::npos) return std::nullopt;
    if (text.substr(start, keyEnd - start) == key) return DictionaryEntry{start, pastSpace(text, keyEnd), end};
    at = end;
  }
}

std::string_view valueOf(std::string_view text, std::string_view key) {
  const std::optional<DictionaryEntry> entry = entryOf(text, key);
  return entry ? text.substr(entry->value, entry->end - entry->value) : std::string_view{};
}

// "12 0 R" as its object number.
std::optional<int> referenceIn(std::string_view value) {
  std::size_t idEnd = 0;
  const std::optional<int> id = digitsAt(value, 0, idEnd);
  if (!id || value.substr(idEnd) != " 0 R") return std::nullopt;
  return id;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// A part as cairo writes it, read without qpdf: every object listed in a cross-reference table
// (not a stream), each of generation 0, streams with their lengths; pages all children of the
// root of the page tree, which holds nothing they inherit. Anything else, or anything amiss,
// is left to qpdf (nullopt).
struct DirectObject {
  std::string_view body;  // the object, or a stream's dictionary
  std::string_view data;  // a stream's bytes
  bool stream = false;
  bool there = false;
};
struct DirectPart {
  std::vector<DirectObject> objects;  // by number
  std::vector<int> pages;
};

std::optional<DirectObject> directObject(std::string_view bytes, std::size_t offset, int number) {
  const std::string header = std::to_string(number) + " 0 obj";
  if (offset >= bytes.size() || bytes.substr(offset, header.size()) != header) return std::nullopt;
  std::size_t at = offset + header.size();
  const std::size_t end = pastValue(bytes, at);
  if (end == std::string_view::npos) return std::nullopt;
  DirectObject object{trimmed(bytes.substr(at, end - at)), {}, false, true};
  at = pastSpace(bytes, end);
  if (bytes.substr(at, 6) == "endobj") return object;
  if (bytes.substr(at, 6) != "stream") return std::nullopt;
  object.stream = true;
  at += 6;
  if (bytes.substr(at, 2) == "\r\n") {
    at += 2;
  } else if (at < bytes.size() && bytes[at] == '\n') {
    ++at;
  } else {
    return std::nullopt;
  }
  object.data = bytes.substr(at);  // cut to its length once every object is found
  return object;
}

std::optional<std::size_t> streamLength(const DirectPart& part, const DirectObject& object) {
  std::string_view length = valueOf(object.body, "/Length");
  if (const std::optional<int> indirect = referenceIn(length)) {
    if (*indirect <= 0 || static_cast<std::size_t>(*indirect) >= part.objects.size()) return std::nullopt;
    const DirectObject& held = part.objects[static_cast<std::size_t>(*indirect)];
    if (!held.there || held.stream) return std::nullopt;
    length = held.body;
  }
  std::size_t end = 0;
  const std::optional<int> value = digitsAt(length, 0, end);
  if (!value || end != length.size()) return std::nullopt;
  return static_cast<std::size_t>(*value);
}

bool readTable(std::string_view bytes, DirectPart& part) {
  const std::size_t mark = bytes.rfind("startxref");
  if (mark == std::string_view::npos) return false;
  std::size_t end = 0;
  const std::optional<int> table = digitsAt(bytes, pastSpace(bytes, mark + 9), end);
  if (!table || static_cast<std::size_t>(*table) >= bytes.size() ||
      bytes.substr(static_cast<std::size_t>(*table), 4) != "xref")
    return false;
  std::size_t at = pastSpace(bytes, static_cast<std::size_t>(*table) + 4);
  const std::optional<int> first = digitsAt(bytes, at, end);
  const std::optional<int> count = first ? digitsAt(bytes, end + 1, end) : std::nullopt;
  if (!first || *first != 0 || !count || *count <= 0 || *count > (1 << 24)) return false;
  at = pastSpace(bytes, end);
  constexpr std::size_t kEntry = 20;
  if (at + kEntry * static_cast<std::size_t>(*count) > bytes.size()) return false;
  part.objects.resize(static_cast<std::size_t>(*count));
  for (int number = 1; number < *count; ++number) {
    const std::string_view entry = bytes.substr(at + kEntry * static_cast<std::size_t>(number), kEntry);
    if (entry[17] == 'f') continue;
    std::size_t digitsEnd = 0;
    const std::optional<int> offset = digitsAt(entry, 0, digitsEnd);
    if (entry[17] != 'n' || !offset || digitsEnd != 10 || entry.substr(11, 5) != "00000") return false;
    const std::optional<DirectObject> object = directObject(bytes, static_cast<std::size_t>(*offset), number);
    if (!object) return false;
    part.objects[static_cast<std::size_t>(number)] = *object;
  }
  const std::size_t trailer = bytes.find("trailer", at + kEntry * static_cast<std::size_t>(*count));
  if (trailer == std::string_view::npos) return false;
  const std::size_t trailerEnd = pastValue(bytes, trailer + 7);
  if (trailerEnd == std::string_view::npos) return false;
  const std::optional<int> root = referenceIn(valueOf(bytes.substr(trailer + 7, trailerEnd - trailer - 7), "/Root"));
  return root.has_value() && (part.pages = {*root}, true);
}

bool isObject(const DirectPart& part, std::optional<int> number) {
  return number && *number > 0 && static_cast<std::size_t>(*number) < part.objects.size() &&
         part.objects[static_cast<std::size_t>(*number)].there;
}

bool readPageTree(DirectPart& part) {
  const std::optional<int> root = part.pages.front();
  part.pages.clear();
  if (!isObject(part, root)) return false;
  const std::optional<int> tree = referenceIn(valueOf(part.objects[static_cast<std::size_t>(*root)].body, "/Pages"));
  if (!isObject(part, tree)) return false;
  const std::string_view pages = part.objects[static_cast<std::size_t>(*tree)].body;
  for (const char* inherited : {"/Resources", "/MediaBox", "/CropBox", "/Rotate"})
    if (entryOf(pages, inherited)) return false;
  const std::string_view kids = valueOf(pages, "/Kids");
  if (kids.empty() || kids.front() != '[') return false;
  for (std::size_t at = pastSpace(kids, 1); at < kids.size() && kids[at] != ']'; at = pastSpace(kids, at)) {
    const std::size_t end = pastValue(kids, at);
    if (end == std::string_view::npos) return false;
    const std::optional<int> page = referenceIn(kids.substr(at, end - at));
    if (!isObject(part, page)) return false;
    const DirectObject& object = part.objects[static_cast<std::size_t>(*page)];
    if (object.stream || valueOf(object.body, "/Type") != "/Page") return false;
    part.pages.push_back(*page);
    at = end;
  }
  return !part.pages.empty();
}

std::optional<DirectPart> readDirectPart(std::string_view bytes) {
  DirectPart part;
  if (!bytes.starts_with("%PDF-") || !readTable(bytes, part)) return std::nullopt;
  for (DirectObject& object : part.objects) {
    if (!object.stream) continue;
    const std::optional<std::size_t> length = streamLength(part, object);
    if (!length || *length > object.data.size()) return std::nullopt;
    const std::size_t after = pastSpace(object.data, *length);
    if (object.data.substr(after, 9) != "endstream") return std::nullopt;
    object.data = object.data.substr(0, *length);
  }
  if (!readPageTree(part)) return std::nullopt;
  return part;
}

// One part copied: each object it reaches gets the next number of the document when it is
// first met, and is written once the object before it is done. An object is taken from qpdf as
// its text, whole, and the references in it ("12 0 R") are renumbered as they come, in the
// order of the text (the order a walk of its values meets them).
struct PartCopy {
  const QpdfLibrary& q;
  qpdf_data data;
  Output& out;
  std::string partPath;
  struct Pending {
    int id, generation;
    std::uint32_t number;
    bool page;
  };
  std::map<std::pair<int, int>, std::uint32_t> numbers{};
  std::vector<Pending> pending{};
  ObjectStream packed{out.assembly.offsets, out.assembly.streamOf};
  const DirectPart* direct = nullptr;  // read without qpdf

  void check() {
    if (!q.qpdf_has_error(data)) return;
    fail(kDeviceFault,
         "cannot read the spooled PDF " + partPath + ": " + q.qpdf_get_error_full_text(data, q.qpdf_get_error(data)));
  }

  std::uint32_t numberOf(int id, int generation, bool page = false) {
    auto [at, made] = numbers.try_emplace(std::pair{id, generation}, 0);
    if (made) {
      at->second = static_cast<std::uint32_t>(out.assembly.offsets.size() + 1);
      out.assembly.offsets.push_back(0);
      out.assembly.streamOf.push_back(0);
      pending.push_back(Pending{id, generation, at->second, page});
    }
    return at->second;
  }

  std::uint32_t numberOf(qpdf_oh object, bool page = false) {
    return numberOf(q.qpdf_oh_get_object_id(data, object), q.qpdf_oh_get_generation(data, object), page);
  }

  // The text of a value as qpdf writes it, each reference in it renumbered; strings are passed
  // over whole (what stands in them is no reference).
  void renumbered(std::string_view value, std::string& text) {
    std::size_t i = 0;
    while (i < value.size()) {
      const char c = value[i];
      if (c == '(') {
        std::size_t j = i + 1;
        for (int depth = 1; j < value.size() && depth > 0; ++j) {
          if (value[j] == '\\') {
            ++j;
          } else if (value[j] == '(') {
            ++depth;
          } else if (value[j] == ')') {
            --depth;
          }
        }
        j = std::min(j, value.size());
        text.append(value.substr(i, j - i));
        i = j;
      } else if (c == '%') {
        // A comment (cairo numbers its pages so) goes, as white space.
        while (i < value.size() && value[i] != '\n' && value[i] != '\r') ++i;
        text.push_back(' ');
      } else if (c == '<' && i + 1 < value.size() && value[i + 1] == '<') {
        text.append("<<");
        i += 2;
      } else if (c == '<') {
        const std::size_t close = value.find('>', i);
        const std::size_t j = close == std::string_view::npos ? value.size() : close + 1;
        text.append(value.substr(i, j - i));
        i = j;
      } else if (isDigit(c) && (i == 0 || endsToken(value[i - 1]))) {
        i = numberOrReference(value, i, text);
      } else {
        // A name or any other token, a character at a time.
        text.push_back(c);
        ++i;
      }
    }
  }

  // At the digits that start a token: "ID GEN R" is put renumbered, anything else as it stands;
  // gives where the text goes on.
  std::size_t numberOrReference(std::string_view value, std::size_t i, std::string& text) {
    std::size_t idEnd = 0, generationEnd = 0;
    const std::optional<int> id = digitsAt(value, i, idEnd);
    if (id && idEnd < value.size() && value[idEnd] == ' ') {
      const std::optional<int> generation = digitsAt(value, idEnd + 1, generationEnd);
      if (generation && generationEnd + 1 < value.size() && value[generationEnd] == ' ' &&
          value[generationEnd + 1] == 'R' &&
          (generationEnd + 2 == value.size() || endsToken(value[generationEnd + 2]))) {
        text += reference(numberOf(*id, *generation));
        return generationEnd + 2;
      }
    }
    // Not a reference: the token as it stands.
    std::size_t end = i;
    while (end < value.size() && !endsToken(value[end])) ++end;
    text.append(value.substr(i, end - i));
    return end;
  }

  // A dictionary's text without the key skipped, left open for the caller to end.
  void openDictionary(qpdf_oh dictionary, const char* skipped, std::string& text) {
    q.qpdf_oh_remove_key(data, dictionary, skipped);
    std::string_view value = q.qpdf_oh_unparse_resolved(data, dictionary);
    check();
    while (!value.empty() && (value.back() == ' ' || value.back() == '\n')) value.remove_suffix(1);
    if (value.ends_with(">>")) value.remove_suffix(2);
    renumbered(value, text);
  }

  // A dictionary's text without the key skipped, left open for the caller to end.
  void openDictionary(std::string_view dictionary, std::string_view skipped, std::string& text) {
    if (const std::optional<DictionaryEntry> entry = entryOf(dictionary, skipped)) {
      renumbered(dictionary.substr(0, entry->start), text);
      dictionary.remove_prefix(entry->end);
    }
    dictionary = trimmed(dictionary);
    if (dictionary.ends_with(">>")) dictionary.remove_suffix(2);
    renumbered(dictionary, text);
  }

  void writeDirect(Pending object) {
    const bool there = object.generation == 0 && object.id > 0 &&
                       static_cast<std::size_t>(object.id) < direct->objects.size() &&
                       direct->objects[static_cast<std::size_t>(object.id)].there;
    // A reference to no object is to null.
    const DirectObject none{"null", {}, false, true};
    const DirectObject& found = there ? direct->objects[static_cast<std::size_t>(object.id)] : none;
    std::string text;
    if (found.stream) {
      out.assembly.offsets[object.number - 1] = out.position();
      text = std::to_string(object.number) + " 0 obj\n";
      openDictionary(found.body, "/Length", text);
      text += " /Length " + std::to_string(found.data.size()) + " >>\nstream\n";
      out.add(text);
      out.add(found.data);
      out.add("\nendstream\nendobj\n");
    } else if (object.page) {
      openDictionary(found.body, "/Parent", text);
      text += " /Parent " + reference(kPageTree) + " >>";
      packed.add(out, object.number, text);
    } else {
      renumbered(found.body, text);
      packed.add(out, object.number, text);
    }
  }

  void write(Pending object) {  // a copy: writing it may add to pending
    if (direct) return writeDirect(object);
    const qpdf_oh handle = q.qpdf_get_object_by_id(data, object.id, object.generation);
    std::string text;
    if (q.qpdf_oh_is_stream(data, handle)) {
      out.assembly.offsets[object.number - 1] = out.position();
      text = std::to_string(object.number) + " 0 obj\n";
      unsigned char* bytes = nullptr;
      std::size_t length = 0;
      QPDF_BOOL filtered = QPDF_FALSE;
      q.qpdf_oh_get_stream_data(data, handle, qpdf_dl_none, &filtered, &bytes, &length);
      check();
      openDictionary(q.qpdf_oh_get_dict(data, handle), "/Length", text);
      text += " /Length " + std::to_string(length) + " >>\nstream\n";
      out.add(text);
      out.add(std::string_view(reinterpret_cast<const char*>(bytes), length));
      std::free(bytes);
      out.add("\nendstream\nendobj\n");
    } else if (object.page) {
      openDictionary(handle, "/Parent", text);
      text += " /Parent " + reference(kPageTree) + " >>";
      packed.add(out, object.number, text);
    } else {
      renumbered(q.qpdf_oh_unparse_resolved(data, handle), text);
      packed.add(out, object.number, text);
    }
    check();
  }
};

}  // namespace

std::string pdfTextString(const std::string& cp437) {
  // Printable ASCII is the same in PDF's own encoding, at a quarter of the length.
  if (std::all_of(cp437.begin(), cp437.end(), [](char c) { return c >= 0x20 && c < 0x7f; })) {
    std::string text = "(";
    for (char c : cp437) {
      if (c == '(' || c == ')' || c == '\\') text += '\\';
      text += c;
    }
    return text + ")";
  }
  std::string text = "<FEFF";
  char hex[8];
  for (char byte : cp437) {
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(cp437ToUnicode(static_cast<std::uint8_t>(byte))));
    text += hex;
  }
  return text + ">";
}

void openPdfAssembly(PdfAssembly& assembly, const std::string& path) {
  assembly.path = path;
  assembly.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (assembly.fd < 0) fail(errorNumberForErrno(errno), path + ": cannot make the spooled PDF");
  assembly.offsets.assign(kFirstBodyObject - 1, 0);
  assembly.streamOf.assign(kFirstBodyObject - 1, 0);
  Output out = atBodyEnd(assembly);
  out.add("%PDF-1.5\n%\xe2\xe3\xcf\xd3\n");
  out.flush();
  assembly.bodyLength = out.position();
}

void closePdfAssembly(PdfAssembly& assembly) {
  if (assembly.fd >= 0) ::close(assembly.fd);
  assembly.fd = -1;
}

void appendPdfPart(PdfAssembly& assembly, const std::string& partPath, const char* qpdfLibrary) {
  // The library first: without it, the part is not read.
  loadQpdfLibrary(qpdfLibrary);
  const std::string bytes = wholePart(partPath);
  appendPdfPartBytes(assembly, partPath, bytes, qpdfLibrary);
}

namespace {

// A part read without qpdf copied, as below.
void appendDirectPart(PdfAssembly& assembly, const std::string& partPath, const DirectPart& part) {
  Output out = atBodyEnd(assembly);
  const std::size_t objectsBefore = assembly.offsets.size();
  const std::size_t pagesBefore = assembly.pageObjects.size();
  try {
    const QpdfLibrary none{};
    PartCopy copy{none, nullptr, out, partPath};
    copy.direct = &part;
    for (const int page : part.pages) {
      assembly.pageObjects.push_back(copy.numberOf(page, 0, true));
      for (std::size_t next = 0; next < copy.pending.size(); ++next) copy.write(copy.pending[next]);
      copy.pending.clear();
    }
    copy.packed.flush(out);
    out.flush();
  } catch (...) {
    assembly.offsets.resize(objectsBefore);
    assembly.streamOf.resize(objectsBefore);
    assembly.pageObjects.resize(pagesBefore);
    throw;
  }
  assembly.bodyLength = out.position();
}

}  // namespace

void appendPdfPartBytes(PdfAssembly& assembly, const std::string& partPath, std::string_view bytes,
                        const char* qpdfLibrary) {
  // cairo's parts are read here; qpdf reads any other.
  if (const std::optional<DirectPart> direct = readDirectPart(bytes))
    return appendDirectPart(assembly, partPath, *direct);
  const QpdfLibrary q = loadQpdfLibrary(qpdfLibrary);
  qpdf_data data = q.qpdf_init();
  Output out = atBodyEnd(assembly);
  const std::size_t objectsBefore = assembly.offsets.size();
  const std::size_t pagesBefore = assembly.pageObjects.size();
  try {
    q.qpdf_silence_errors(data);
    q.qpdf_set_suppress_warnings(data, QPDF_TRUE);
    PartCopy copy{q, data, out, partPath};
    // qpdf reads the bytes in place, until its cleanup.
    q.qpdf_read_memory(data, partPath.c_str(), bytes.data(), bytes.size(), nullptr);
    copy.check();
    // A part is the program's own, just written: one that needs mending was cut short, which
    // only a full disk (or a file size limit) does.
    if (q.qpdf_more_warnings(data)) fail(kDiskFull, partPath + ": cannot write");
    q.qpdf_push_inherited_attributes_to_page(data);
    copy.check();
    const int pages = q.qpdf_get_num_pages(data);
    copy.check();
    for (int i = 0; i < pages; ++i) {
      assembly.pageObjects.push_back(copy.numberOf(q.qpdf_get_page_n(data, static_cast<std::size_t>(i)), true));
      // Each page and what it reaches first met on it, before the next page is read.
      for (std::size_t next = 0; next < copy.pending.size(); ++next) copy.write(copy.pending[next]);
      copy.pending.clear();
      q.qpdf_oh_release_all(data);
    }
    copy.packed.flush(out);
    out.flush();
  } catch (...) {
    q.qpdf_cleanup(&data);
    assembly.offsets.resize(objectsBefore);
    assembly.streamOf.resize(objectsBefore);
    assembly.pageObjects.resize(pagesBefore);
    throw;
  }
  q.qpdf_cleanup(&data);
  assembly.bodyLength = out.position();
}

void writePdfTail(PdfAssembly& assembly, const PdfTail& tail) {
  Output out = atBodyEnd(assembly);
  std::vector<std::uint64_t> offsets = assembly.offsets;
  std::vector<std::uint32_t> streamOf = assembly.streamOf;
  // The bookmarks' numbers come first, the object streams' after them.
  const auto firstItem = static_cast<std::uint32_t>(offsets.size() + 1);
  const std::size_t items = tail.bookmarks.size();
  offsets.resize(offsets.size() + items, 0);
  streamOf.resize(offsets.size(), 0);
  ObjectStream packed{offsets, streamOf};
  auto object = [&](std::uint32_t number, const std::string& text) { packed.add(out, number, text); };
  std::string kids;
  for (std::size_t i = 0; i < assembly.pageObjects.size(); ++i)
    kids.append(i % 8 ? " " : "\n").append(reference(assembly.pageObjects[i]));
  object(kPageTree,
         "<< /Type /Pages /Count " + std::to_string(assembly.pageObjects.size()) + " /Kids [" + kids + " ] >>");
  for (std::size_t i = 0; i < items; ++i) {
    const PdfBookmark& bookmark = tail.bookmarks[i];
    if (bookmark.page >= assembly.pageObjects.size()) fail(kBadArgument, "a bookmark past the last page");
    std::string text = "<< /Title " + pdfTextString(bookmark.title) + " /Parent " + reference(kOutline) + " /Dest [" +
                       reference(assembly.pageObjects[bookmark.page]) + " /Fit]";
    const auto number = static_cast<std::uint32_t>(firstItem + i);
    if (i > 0) text += " /Prev " + reference(number - 1);
    if (i + 1 < items) text += " /Next " + reference(number + 1);
    object(number, text + " >>");
  }
  object(kOutline, items == 0 ? "<< /Type /Outlines /Count 0 >>"
                              : "<< /Type /Outlines /First " + reference(firstItem) + " /Last " +
                                    reference(static_cast<std::uint32_t>(firstItem + items - 1)) + " /Count " +
                                    std::to_string(items) + " >>");
  object(kInformation, "<< /Title " + pdfTextString(tail.title) + " /Creator " + pdfTextString(tail.creator) +
                           " /CreationDate (" + tail.created + ") >>");
  object(kCatalog, "<< /Type /Catalog /Pages " + reference(kPageTree) + " /Outlines " + reference(kOutline) +
                       " /PageMode /UseOutlines >>");
  // The cross-reference stream, its own entry the last: type 1 an object at an offset, type 2 one
  // in an object stream at an index; the middle field as wide as its largest value needs.
  packed.flush(out);
  const std::uint64_t table = out.position();
  offsets.push_back(table);
  streamOf.push_back(0);
  std::uint64_t largest = 0;
  for (std::size_t i = 0; i < offsets.size(); ++i)
    largest = std::max<std::uint64_t>(largest, streamOf[i] ? streamOf[i] : offsets[i]);
  int width = 1;
  while (width < 8 && (largest >> (8 * width)) != 0) ++width;
  std::string entries;
  entries.reserve((offsets.size() + 1) * static_cast<std::size_t>(width + 3));
  auto entry = [&](int type, std::uint64_t field, std::uint16_t last) {
    entries.push_back(static_cast<char>(type));
    for (int b = width - 1; b >= 0; --b) entries.push_back(static_cast<char>((field >> (8 * b)) & 0xFF));
    entries.push_back(static_cast<char>(last >> 8));
    entries.push_back(static_cast<char>(last & 0xFF));
  };
  entry(0, 0, 0xFFFF);
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    if (streamOf[i])
      entry(2, streamOf[i], static_cast<std::uint16_t>(offsets[i]));
    else
      entry(1, offsets[i], 0);
  }
  addStreamObject(out, static_cast<std::uint32_t>(offsets.size()),
                  "/Type /XRef /Size " + std::to_string(offsets.size() + 1) + " /W [1 " + std::to_string(width) +
                      " 2] /Root " + reference(kCatalog) + " /Info " + reference(kInformation),
                  entries);
  out.add("startxref\n" + std::to_string(table) + "\n%%EOF\n");
  out.flush();
}

}  // namespace merlix
