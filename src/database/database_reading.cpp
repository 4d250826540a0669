#include "database/database_reading.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>

#include "database/records.h"
#include "platform/error.h"

namespace merlix {

namespace {

// Every record a 2-byte link can name lies in slots 0 to 32767; a file is held that far.
constexpr std::int64_t kHeldSlots = 32768;
// Images start on a page, where the kernel copies into them fastest.
constexpr std::size_t kPage = 4096;

constexpr std::array<std::int64_t, 4> kRecordLengths{kNameLength, kIndividualLength, kMarriageLength, kNotesLength};

struct PageFree {
  void operator()(std::uint8_t* bytes) const { ::operator delete[](bytes, std::align_val_t{kPage}); }
};
using PageAlignedBytes = std::unique_ptr<std::uint8_t[], PageFree>;

PageAlignedBytes pageAlignedBytes(std::size_t length) {
  if (length == 0) return nullptr;
  return PageAlignedBytes(static_cast<std::uint8_t*>(::operator new[](length, std::align_val_t{kPage})));
}

}  // namespace

struct HeldFile {
  bool opened = false;                 // the first read has been made
  std::optional<MerlixError> failure;  // what opening it gave
  std::unique_ptr<ReadableFile> file;  // kept open while a part of it lies beyond the image
  PageAlignedBytes image;              // the bytes from offset 0 on
  std::size_t length = 0;              // of image
  std::int64_t size = 0;               // of the file when it was opened
};

struct HeldFiles {
  std::array<HeldFile, 4> files;  // by DatabaseFile
};

namespace {

const FileSystem& filesOf(const Database& database) {
  if (!database.files) fail(kBadFileName, "no database chosen");
  return *database.files;
}

void load(HeldFile& held, const Database& database, DatabaseFile which) {
  held.opened = true;
  try {
    std::unique_ptr<ReadableFile> file = filesOf(database).openForReading(database.path(which));
    held.size = file->size();
    const std::int64_t reach = kHeldSlots * kRecordLengths[static_cast<std::size_t>(which)];
    const auto wanted = static_cast<std::size_t>(std::clamp<std::int64_t>(held.size, 0, reach));
    PageAlignedBytes image = pageAlignedBytes(wanted);
    try {
      held.length = file->readAt(0, std::span<std::uint8_t>(image.get(), wanted));
      held.image = std::move(image);
    } catch (const MerlixError&) {  // any reason alike: the slot reads below report their own
      // Read a slot at a time instead, each read failing or not as it does on its own.
      held.length = 0;
      held.file = std::move(file);
      return;
    }
    // A file that ends within the image is read whole: whatever lies past it reads as zeros.
    if (held.size > reach) held.file = std::move(file);
    database.reading.images[static_cast<std::size_t>(which)] = {held.image.get(), held.length};
  } catch (const MerlixError& error) {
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

bool inImage(const HeldFile& held, std::int64_t offset, std::size_t length) {
  return offset >= 0 && static_cast<std::uint64_t>(offset) <= held.length &&
         length <= held.length - static_cast<std::size_t>(offset);
}

}  // namespace

DatabaseReading::DatabaseReading(const Database& database) : database_(database) {
  if (database.reading.held) return;
  own_ = std::make_unique<HeldFiles>();
  database.reading.held = own_.get();
}

DatabaseReading::~DatabaseReading() {
  if (own_ && database_.reading.held == own_.get()) {
    database_.reading.held = nullptr;
    database_.reading.images = {};
  }
}

void DatabaseReading::release() {
  if (HeldFiles* held = database_.reading.held) {
    held->files = {};
    database_.reading.images = {};
  }
}

std::size_t DatabaseReading::heldBytes() const {
  std::size_t bytes = 0;
  if (const HeldFiles* held = database_.reading.held)
    for (const HeldFile& file : held->files) bytes += file.image ? file.length : 0;
  return bytes;
}

std::size_t readHeld(const Database& database, DatabaseFile which, std::int64_t offset,
                     std::span<std::uint8_t> buffer) {
  HeldFile& held = heldFile(database, which);
  if (buffer.empty()) return 0;
  if (inImage(held, offset, buffer.size())) {
    std::memcpy(buffer.data(), held.image.get() + offset, buffer.size());
    return buffer.size();
  }
  if (held.file) return held.file->readAt(offset, buffer);
  // The whole file is in the image: the bytes past its end read as zeros.
  std::size_t done = 0;
  if (offset >= 0 && static_cast<std::uint64_t>(offset) < held.length) {
    done = held.length - static_cast<std::size_t>(offset);
    std::memcpy(buffer.data(), held.image.get() + offset, done);
  }
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(done), buffer.end(), 0);
  return done;
}

std::int64_t heldSize(const Database& database, DatabaseFile which) { return heldFile(database, which).size; }

std::span<const std::uint8_t> heldRange(const Database& database, DatabaseFile which, std::int64_t offset,
                                        std::size_t length) {
  HeldFile& held = heldFile(database, which);
  if (!inImage(held, offset, length)) return {};
  return {held.image.get() + offset, length};
}

}  // namespace merlix
