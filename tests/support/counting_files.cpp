#include "support/counting_files.h"

#include "platform/error.h"

namespace merlix::testing {

class CountingFileSystem::Appender : public AppendingFile {
 public:
  Appender(CountingFileSystem& owner, std::unique_ptr<AppendingFile> inner) : owner_(owner), inner_(std::move(inner)) {}

  void append(std::string_view bytes) override {
    owner_.appends.push_back(bytes.size());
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

namespace {

std::string lastComponent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int CountingFileSystem::opensOf(const std::string& name) const {
  auto found = opens_.find(name);
  return found == opens_.end() ? 0 : found->second;
}

std::unique_ptr<ReadableFile> CountingFileSystem::openForReading(const std::string& path) const {
  ++opens_[lastComponent(path)];
  return inner_.openForReading(path);
}

std::unique_ptr<AppendingFile> CountingFileSystem::openForAppending(const std::string& path) {
  return std::make_unique<Appender>(*this, inner_.openForAppending(path));
}

std::unique_ptr<AppendingFile> CountingFileSystem::openStandardOutput() {
  return std::make_unique<Appender>(*this, inner_.openStandardOutput());
}

std::optional<std::vector<DirectoryEntry>> CountingFileSystem::listDirectory(const std::string& path) const {
  ++listed_;
  return inner_.listDirectory(path);
}

}  // namespace merlix::testing
