#include "database/database_reading.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "database/database_file_access.h"
#include "database/records.h"
#include "platform/error.h"
#include "platform/present_pages.h"

namespace merlix {

namespace {

// Every record a 2-byte link can name lies in slots 0 to 32767; a file is held that far.
constexpr std::int64_t kHeldSlots = 32768;
constexpr auto kPage = static_cast<std::int64_t>(kHeldPage);

constexpr std::array<std::int64_t, 4> kRecordLengths{kNameLength, kIndividualLength, kMarriageLength, kNotesLength};

struct PageFree {
  void operator()(std::uint8_t* bytes) const { ::operator delete[](bytes, std::align_val_t{kHeldPage}); }
};
using PageAlignedBytes = std::unique_ptr<std::uint8_t[], PageFree>;

// Room for the pages, not touched (so not yet given memory by the system) until a page is read.
PageAlignedBytes pageAlignedBytes(std::size_t length) {
  if (length == 0) return nullptr;
  return PageAlignedBytes(static_cast<std::uint8_t*>(::operator new[](length, std::align_val_t{kHeldPage})));
}

// How many bytes of [from, to) lie in [start, end).
std::int64_t overlap(std::int64_t from, std::int64_t to, std::int64_t start, std::int64_t end) {
  return std::max<std::int64_t>(0, std::min(to, end) - std::max(from, start));
}

}  // namespace

struct HeldFile {
  bool opened = false;                  // the first read has been made
  std::optional<MerlixError> failure;   // what opening it gave
  std::unique_ptr<ReadableFile> file;   // open for as long as the reading
  std::int64_t size = 0;                // of the file when it was opened
  std::int64_t end = 0;                 // of what the pages hold: size, at most the reach of a link
  PageAlignedBytes image;               // room for the bytes from offset 0 to end, in whole pages
  std::size_t length = 0;               // of image
  std::vector<std::uint8_t> read;       // by page: not 0 once read into image
  std::vector<std::uint16_t> fromFile;  // by page: how many of its bytes came from the file
  int reads = 0;                        // made into the image so far
};

struct CFree {
  void operator()(NameTextSlot* slots) const { std::free(slots); }
};

struct HeldFiles {
  std::array<HeldFile, 4> files;  // by DatabaseFile
  // From calloc: a table this large comes as zero pages the system fills only where touched,
  // so a worksheet pays for the names it shows, not for the whole table.
  std::unique_ptr<NameTextSlot[], CFree> nameTexts;
  std::size_t nameRequests = 0;  // before the table is made
};

namespace {

// A few worksheets' worth of names are read in place; a reading that asks for more of them (a
// batch run) makes the table. So a single worksheet touches no page of it.
constexpr std::size_t kNamesBeforeTable = 2048;

}  // namespace

namespace {

const FileSystem& filesOf(const Database& database) {
  if (!database.files) fail(kBadFileName, "no database chosen");
  return *database.files;
}

void load(HeldFile& held, const Database& database, DatabaseFile which) {
  held.opened = true;
  try {
    held.file = filesOf(database).openForReading(database.path(which));
    held.size = held.file->size();
    held.end = std::clamp<std::int64_t>(held.size, 0, kHeldSlots * kRecordLengths[static_cast<std::size_t>(which)]);
    const std::size_t pages = static_cast<std::size_t>((held.end + kPage - 1) / kPage);
    held.length = pages * kHeldPage;
    held.image = pageAlignedBytes(held.length);
    held.read.assign(pages, 0);
    held.fromFile.assign(pages, 0);
    database.reading.images[static_cast<std::size_t>(which)] = {held.image.get(), held.read.data(), held.length};
  } catch (const MerlixError& error) {
    held.file.reset();
    held.failure = error;
    throw;
  }
}

HeldFile& heldFile(const Database& database, DatabaseFile which) {
  HeldFile& held = database.reading.held->files[static_cast<std::size_t>(which)];
  if (!held.opened) {
    load(held, database, which);
  } else if (held.failure) {
    throw *held.failure;
  }
  return held;
}

bool withinPages(const HeldFile& held, std::int64_t offset, std::size_t length) {
  return offset >= 0 && static_cast<std::uint64_t>(offset) <= held.length &&
         length <= held.length - static_cast<std::size_t>(offset);
}

// The first reads of a file fetch one page each, as a worksheet of a small family needs only
// a few of them; a file read in many places (a large family, a batch run) is read in groups of
// pages from then on, so that it costs few reads however much of it is needed.
constexpr int kSinglePageReads = 32;
constexpr std::size_t kGroupPages = 16;

// Reads pages first to last (all unread) into the image with one read; what lies past the end
// the file had when it was opened reads as zeros, as does what lies past its end now. Throws,
// leaving the pages unread, when the file cannot be read there.
void readRun(HeldFile& held, std::size_t first, std::size_t last) {
  const std::int64_t start = static_cast<std::int64_t>(first) * kPage;
  const std::size_t length = (last - first + 1) * kHeldPage;
  const std::span<std::uint8_t> run(held.image.get() + start, length);
  const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(std::ssize(run), held.end - start));
  const std::size_t got = held.file->readAt(start, run.first(wanted));
  std::fill(run.begin() + static_cast<std::ptrdiff_t>(wanted), run.end(), 0);
  ++held.reads;
  for (std::size_t p = first; p <= last; ++p) {
    const std::size_t before = (p - first) * kHeldPage;
    held.fromFile[p] = static_cast<std::uint16_t>(got > before ? std::min(got - before, kHeldPage) : 0);
    held.read[p] = 1;
  }
}

// Reads page p, and once the file has been read in several places the unread pages around
// it in its group too.
void readPage(HeldFile& held, std::size_t p) {
  std::size_t first = p;
  std::size_t last = p;
  if (held.reads >= kSinglePageReads) {
    const std::size_t group = p / kGroupPages * kGroupPages;
    const std::size_t groupEnd = std::min(group + kGroupPages, held.read.size());
    while (first > group && !held.read[first - 1]) --first;
    while (last + 1 < groupEnd && !held.read[last + 1]) ++last;
  }
  readRun(held, first, last);
}

// The pages under length (at least 1) bytes from offset, within the image.
void readPages(HeldFile& held, std::int64_t offset, std::size_t length) {
  const auto last = static_cast<std::size_t>((offset + static_cast<std::int64_t>(length) - 1) / kPage);
  for (auto p = static_cast<std::size_t>(offset / kPage); p <= last; ++p)
    if (!held.read[p]) readPage(held, p);
}

// How many of the bytes of a range of read pages came from the file.
std::size_t fromFileIn(const HeldFile& held, std::int64_t offset, std::size_t length) {
  const std::int64_t to = offset + static_cast<std::int64_t>(length);
  std::int64_t count = 0;
  for (auto p = static_cast<std::size_t>(offset / kPage); static_cast<std::int64_t>(p) * kPage < to; ++p) {
    const std::int64_t start = static_cast<std::int64_t>(p) * kPage;
    count += overlap(offset, to, start, start + held.fromFile[p]);
  }
  return static_cast<std::size_t>(count);
}

}  // namespace

DatabaseReading::DatabaseReading(const Database& database) : database_(database) {
  if (database.reading.held || database.reading.shared) return;
  own_ = std::make_unique<HeldFiles>();
  database.reading.held = own_.get();
}

DatabaseReading::~DatabaseReading() {
  if (own_ && database_.reading.held == own_.get()) {
    database_.reading.held = nullptr;
    database_.reading.images = {};
    database_.reading.nameTexts = nullptr;
  }
}

void DatabaseReading::release() {
  if (HeldFiles* held = database_.reading.held) {
    held->files = {};
    held->nameTexts.reset();
    database_.reading.images = {};
    database_.reading.nameTexts = nullptr;
  }
}

std::size_t DatabaseReading::bytesHeld() const {
  std::size_t bytes = 0;
  if (const HeldFiles* held = database_.reading.held)
    for (const HeldFile& file : held->files)
      bytes += static_cast<std::size_t>(std::count(file.read.begin(), file.read.end(), 1)) * kHeldPage;
  return bytes;
}

bool DatabaseReading::holdWhole() {
  for (std::size_t which = 0; which < kRecordLengths.size(); ++which) {
    HeldFile& held = database_.reading.held->files[which];
    if (!held.opened) {
      try {
        load(held, database_, static_cast<DatabaseFile>(which));
      } catch (const MerlixError&) {
        // Kept: every read of the file fails as this one did, and changes nothing.
      }
    }
    if (held.failure) continue;
    try {
      // Each stretch of pages not read yet in one read.
      for (std::size_t first = 0; first < held.read.size();) {
        if (held.read[first]) {
          ++first;
          continue;
        }
        std::size_t last = first;
        while (last + 1 < held.read.size() && !held.read[last + 1]) ++last;
        makePagesPresent(held.image.get() + first * kHeldPage, (last - first + 1) * kHeldPage);
        readRun(held, first, last);
        first = last + 1;
      }
    } catch (const MerlixError&) {
      return false;  // each read fails or is retried as it would on its own
    }
  }
  return true;
}

namespace {

const HeldFile& sharedFile(const HeldFiles& files, DatabaseFile which) {
  const HeldFile& held = files.files[static_cast<std::size_t>(which)];
  if (held.failure) throw *held.failure;
  if (!held.file) fail(kDeviceUnavailable, "the shared reading does not hold the file");
  return held;
}

// Where a read of the held pages lies. Beyond the reach of a link a longer file is read where
// it lies (direct); otherwise the bytes in the pages, the rest of the buffer zeroed: the file
// had nothing past the pages when it was opened.
struct PagesPart {
  bool direct = false;
  std::size_t bytes = 0;
};

PagesPart pagesPart(const HeldFile& held, std::int64_t offset, std::span<std::uint8_t> buffer) {
  if (!withinPages(held, offset, buffer.size()) && held.size > held.end) return {.direct = true};
  std::size_t inPages = 0;
  if (offset >= 0 && static_cast<std::uint64_t>(offset) < held.length)
    inPages = std::min(buffer.size(), held.length - static_cast<std::size_t>(offset));
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(inPages), buffer.end(), 0);
  return {.bytes = inPages};
}

// The reads of an open reading's files, and of a shared reading's for a handle of another
// thread: they take those files as const, so nothing a thread does through such a handle
// changes them.
std::size_t readShared(const HeldFiles& files, DatabaseFile which, std::int64_t offset,
                       std::span<std::uint8_t> buffer) {
  const HeldFile& held = sharedFile(files, which);
  if (buffer.empty()) return 0;
  const PagesPart part = pagesPart(held, offset, buffer);
  if (part.direct) return held.file->readAt(offset, buffer);
  const std::size_t inPages = part.bytes;
  if (inPages == 0) return 0;
  // Every page is held (holdWhole); should one not be, it is read alone and not kept.
  const auto last = static_cast<std::size_t>((offset + static_cast<std::int64_t>(inPages) - 1) / kPage);
  for (auto p = static_cast<std::size_t>(offset / kPage); p <= last; ++p)
    if (!held.read[p]) return held.file->readAt(offset, buffer.first(inPages));
  std::memcpy(buffer.data(), held.image.get() + offset, inPages);
  return fromFileIn(held, offset, inPages);
}

std::int64_t sharedSize(const HeldFiles& files, DatabaseFile which) { return sharedFile(files, which).size; }

std::span<const std::uint8_t> sharedRange(const HeldFiles& files, DatabaseFile which, std::int64_t offset,
                                          std::size_t length) {
  const HeldFile& held = sharedFile(files, which);
  if (length == 0 || !withinPages(held, offset, length)) return {};
  const auto last = static_cast<std::size_t>((offset + static_cast<std::int64_t>(length) - 1) / kPage);
  for (auto p = static_cast<std::size_t>(offset / kPage); p <= last; ++p)
    if (!held.read[p]) return {};
  return {held.image.get() + offset, length};
}

std::size_t readHeld(const Database& database, DatabaseFile which, std::int64_t offset,
                     std::span<std::uint8_t> buffer) {
  HeldFile& held = heldFile(database, which);
  if (buffer.empty()) return 0;
  const PagesPart part = pagesPart(held, offset, buffer);
  if (part.direct) return held.file->readAt(offset, buffer);
  const std::size_t inPages = part.bytes;
  if (inPages == 0) return 0;
  try {
    readPages(held, offset, inPages);
  } catch (const MerlixError&) {
    // This read alone, failing or not as it would on its own.
    return held.file->readAt(offset, buffer.first(inPages));
  }
  std::memcpy(buffer.data(), held.image.get() + offset, inPages);
  return fromFileIn(held, offset, inPages);
}

std::int64_t heldSize(const Database& database, DatabaseFile which) { return heldFile(database, which).size; }

std::span<const std::uint8_t> heldRange(const Database& database, DatabaseFile which, std::int64_t offset,
                                        std::size_t length) {
  HeldFile& held = heldFile(database, which);
  if (length == 0 || !withinPages(held, offset, length)) return {};
  try {
    readPages(held, offset, length);
  } catch (const MerlixError&) {
    return {};  // readSlot reads it alone
  }
  return {held.image.get() + offset, length};
}

std::size_t readHeldPassing(const Database& database, DatabaseFile which, std::int64_t offset,
                            std::span<std::uint8_t> buffer) {
  HeldFile& held = heldFile(database, which);
  if (buffer.empty() || !withinPages(held, offset, buffer.size())) return readHeld(database, which, offset, buffer);
  const auto inFile = static_cast<std::size_t>(std::clamp<std::int64_t>(held.end - offset, 0, std::ssize(buffer)));
  const std::size_t got = inFile > 0 ? held.file->readAt(offset, buffer.first(inFile)) : 0;
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(inFile), buffer.end(), 0);
  // A page the reading holds already is served as held, so the operation sees each page in
  // one state only.
  const std::int64_t to = offset + std::ssize(buffer);
  std::int64_t count = 0;
  for (auto p = static_cast<std::size_t>(offset / kPage); static_cast<std::int64_t>(p) * kPage < to; ++p) {
    const std::int64_t start = static_cast<std::int64_t>(p) * kPage;
    const std::int64_t from = std::max(offset, start);
    const std::int64_t till = std::min(to, start + kPage);
    if (held.read[p]) {
      std::memcpy(buffer.data() + (from - offset), held.image.get() + from, static_cast<std::size_t>(till - from));
      count += overlap(from, till, start, start + held.fromFile[p]);
    } else {
      count += overlap(from, till, offset, offset + static_cast<std::int64_t>(got));
    }
  }
  return static_cast<std::size_t>(count);
}

}  // namespace

std::size_t readSlot(const Database& database, DatabaseFile which, std::int64_t offset,
                     std::span<std::uint8_t> buffer) {
  if (database.reading.shared) return readShared(*database.reading.shared, which, offset, buffer);
  if (database.reading.held) return readHeld(database, which, offset, buffer);
  return filesOf(database).openForReading(database.path(which))->readAt(offset, buffer);
}

std::size_t readPassing(const Database& database, DatabaseFile which, std::int64_t offset,
                        std::span<std::uint8_t> buffer) {
  if (database.reading.shared) return readShared(*database.reading.shared, which, offset, buffer);
  if (database.reading.held) return readHeldPassing(database, which, offset, buffer);
  return readSlot(database, which, offset, buffer);
}

std::int64_t databaseFileSize(const Database& database, DatabaseFile which) {
  if (database.reading.shared) return sharedSize(*database.reading.shared, which);
  if (database.reading.held) return heldSize(database, which);
  return filesOf(database).openForReading(database.path(which))->size();
}

std::span<const std::uint8_t> bytesInMemory(const Database& database, DatabaseFile which, std::int64_t offset,
                                            std::size_t length) {
  if (database.reading.shared) return sharedRange(*database.reading.shared, which, offset, length);
  if (!database.reading.held) return {};
  return heldRange(database, which, offset, length);
}

NameTextSlot* heldNameTexts(const Database& database, bool atOnce) {
  HeldFiles* held = database.reading.held;
  if (!held) return nullptr;
  if (!held->nameTexts) {
    if (++held->nameRequests <= kNamesBeforeTable && !atOnce) return nullptr;
    auto* slots = static_cast<NameTextSlot*>(std::calloc(kNameTextSlots, sizeof(NameTextSlot)));
    if (!slots) throw std::bad_alloc();
    held->nameTexts.reset(slots);
    database.reading.nameTexts = slots;
  }
  return held->nameTexts.get();
}

}  // namespace merlix
