/*
 * Wraps the files that another file system opens, so that reads and appends are counted on the
 * owner before they are passed on. The wrappers hold a reference to that owner, which must outlive
 * them.
 */
#include "support/counting_files.h"

#include "platform/error.h"

namespace merlix::testing {

class CountingFileSystem::Appender : public AppendingFile {
 public:
  Appender(CountingFileSystem& owner, std::unique_ptr<AppendingFile> inner) : owner_(owner), inner_(std::move(inner)) {}

  void append(std::string_view bytes) override {
    owner_.appends.push_back(bytes.size());
    // The size is recorded first, so the count is this append's number over all files and 0
    // matches none. With failingAppend 2 and failingAppendTakes 3, a second append of 10 bytes is
    // recorded as 10 but writes 3.
    if (static_cast<int>(owner_.appends.size()) == owner_.failingAppend) {
      inner_->append(bytes.substr(0, std::min(bytes.size(), owner_.failingAppendTakes)));
      fail(owner_.failingAppendError, "no room left");
    }
    inner_->append(bytes);
  }
  void truncateBackTo(std::uint64_t appended) override { inner_->truncateBackTo(appended); }
  std::optional<FileIdentity> identity() const override { return inner_->identity(); }
  void close() override { inner_->close(); }

 private:
  CountingFileSystem& owner_;
  std::unique_ptr<AppendingFile> inner_;
};

class CountingFileSystem::Reader : public ReadableFile {
 public:
  Reader(const CountingFileSystem& owner, std::string name, std::unique_ptr<ReadableFile> inner)
      : owner_(owner), name_(std::move(name)), inner_(std::move(inner)) {}

  std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) const override {
    // The hook runs before the read, which therefore sees what the hook changed.
    if (owner_.beforeRead) owner_.beforeRead(name_, offset, buffer.size());
    // Adds the length asked for, even if the end of the file cuts the read short.
    owner_.bytesRead_[name_] += static_cast<std::int64_t>(buffer.size());
    return inner_->readAt(offset, buffer);
  }
  std::int64_t size() const override { return inner_->size(); }

 private:
  const CountingFileSystem& owner_;
  std::string name_;
  std::unique_ptr<ReadableFile> inner_;
};

namespace {

std::string lastComponent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int CountingFileSystem::opensOf(const std::string& name) const {
  // Looks the name up without adding an entry; a file never opened gives 0.
  auto found = opens_.find(name);
  return found == opens_.end() ? 0 : found->second;
}

std::int64_t CountingFileSystem::bytesReadOf(const std::string& name) const {
  auto found = bytesRead_.find(name);
  return found == bytesRead_.end() ? 0 : found->second;
}

std::unique_ptr<ReadableFile> CountingFileSystem::openForReading(const std::string& path) const {
  const std::string name = lastComponent(path);
  // Counted before the open, so an attempt that fails counts too.
  ++opens_[name];
  return std::make_unique<Reader>(*this, name, inner_.openForReading(path));
}

std::unique_ptr<AppendingFile> CountingFileSystem::openForAppending(const std::string& path) {
  return std::make_unique<Appender>(*this, inner_.openForAppending(path));
}

std::unique_ptr<AppendingFile> CountingFileSystem::openStandardOutput() {
  // Standard output shares the numbering of appends with the files.
  return std::make_unique<Appender>(*this, inner_.openStandardOutput());
}

std::optional<std::vector<DirectoryEntry>> CountingFileSystem::listDirectory(const std::string& path) const {
  ++listed_;
  return inner_.listDirectory(path);
}

}  // namespace merlix::testing
