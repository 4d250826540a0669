/*
 * Keeps files as shared byte strings under normalized paths, so that different spellings of a path
 * reach the same entry. A directory exists when it was made or when something lies below it.
 * Readers and appenders hold the byte string itself and not the name: an open one keeps its bytes
 * when the name is replaced or deleted, while appended bytes are seen by all who hold the same
 * string.
 */
#include "support/memory_file_system.h"

#include <algorithm>
#include <functional>

#include "platform/error.h"

namespace merlix {
namespace {

constexpr std::uint64_t kDevice = 1;

// Doubled slashes, "." components and a trailing slash dropped; "." for the current directory.
std::string normalPath(std::string_view path) {
  // "/db//./x/" becomes "/db/x". A ".." component is kept as it stands and not resolved.
  const bool rooted = !path.empty() && path.front() == '/';
  std::string normal = rooted ? "/" : "";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") {
      if (!normal.empty() && normal.back() != '/') normal += '/';
      normal += part;
    }
    // After the last component this passes path.size(), which ends the loop.
    start = end + 1;
  }
  return normal.empty() ? "." : normal;
}

// "/db/a" gives "/db", "/db" gives "/" and "a" gives ".". The loops that climb with this must stop
// at "/" and ".", which are their own parents.
std::string parentOf(const std::string& normal) {
  const std::size_t slash = normal.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : normal.substr(0, slash);
}

// What the names directly below a directory begin with.
std::string childPrefix(const std::string& normal) {
  // The root already ends in a slash, and names in the current directory have nothing in front of
  // them.
  if (normal == "/") return "/";
  if (normal == ".") return "";
  return normal + "/";
}

// The name below the directory of prefix that a path lies under, and whether the path is that
// entry itself (a file) or lies deeper (so the entry is a directory).
std::optional<std::pair<std::string, bool>> childOf(const std::string& prefix, const std::string& path) {
  // With prefix "/db/", "/db/a" gives a and true, "/db/s/b" gives s and false, and "/db/" itself
  // gives nothing.
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  // An empty prefix fits every path, so rooted ones have to be ruled out here.
  if (prefix.empty() && path.front() == '/') return std::nullopt;
  const std::string rest = path.substr(prefix.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string::npos) return std::make_pair(rest, true);
  return std::make_pair(rest.substr(0, slash), false);
}

}  // namespace

class MemoryFileSystem::Reader : public ReadableFile {
 public:
  explicit Reader(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}

  std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) const override {
    std::size_t done = 0;
    if (offset >= 0 && static_cast<std::uint64_t>(offset) < bytes_->size()) {
      const auto from = static_cast<std::size_t>(offset);
      done = std::min(buffer.size(), bytes_->size() - from);
      std::copy_n(bytes_->begin() + static_cast<std::ptrdiff_t>(from), done, buffer.begin());
    }
    // The rest of the buffer is zeroed. Reading 4 bytes at offset 8 of a 10-byte file gives 2
    // bytes and 2 zeros and returns 2.
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(done), buffer.end(), 0);
    return done;
  }

  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_->size()); }

 private:
  std::shared_ptr<const std::string> bytes_;
};

class MemoryFileSystem::Appender : public AppendingFile {
 public:
  // openingLength_ is read through the member bytes_, the parameter having been moved from.
  // Members are initialized in the order they are declared, so bytes_ must stay declared before
  // it.
  Appender(std::shared_ptr<std::string> bytes, FileIdentity identity, std::string path)
      : bytes_(std::move(bytes)), identity_(identity), path_(std::move(path)), openingLength_(bytes_->size()) {}

  void append(std::string_view bytes) override {
    if (!bytes_) fail(kBadFileMode, path_ + ": already closed");
    bytes_->append(bytes);
  }
  void truncateBackTo(std::uint64_t appended) override {
    // Counts from the length at opening: a file opened with 100 bytes is cut to 100 by
    // truncateBackTo(0). It never grows the file, and does nothing once closed.
    const std::size_t length = openingLength_ + static_cast<std::size_t>(appended);
    if (bytes_ && bytes_->size() > length) bytes_->resize(length);
  }
  std::optional<FileIdentity> identity() const override { return identity_; }
  // Letting go of the string is what marks the appender as closed.
  void close() override { bytes_.reset(); }

 private:
  std::shared_ptr<std::string> bytes_;
  FileIdentity identity_;
  std::string path_;
  std::size_t openingLength_;
};

// An existing file keeps its inode but gets a new string, so readers opened earlier still see the
// old bytes. The directory need not exist beforehand, unlike for replaceFile.
void MemoryFileSystem::putFile(const std::string& path, std::string bytes) {
  fileToWrite(path, normalPath(path)).bytes = std::make_shared<std::string>(std::move(bytes));
}

void MemoryFileSystem::makeDirectory(const std::string& path) {
  // Adds the levels above as well: "/a/b" also makes "/a".
  for (std::string normal = normalPath(path); normal != "/" && normal != "."; normal = parentOf(normal))
    directories_.insert(normal);
}

std::optional<std::string> MemoryFileSystem::fileBytes(const std::string& path) const {
  auto file = files_.find(normalPath(path));
  if (file == files_.end()) return std::nullopt;
  return *file->second.bytes;
}

bool MemoryFileSystem::isDirectory(const std::string& normal) const {
  if (normal == "/" || normal == "." || directories_.count(normal)) return true;
  const std::string prefix = normal + "/";
  // In sorted order the first name not before the prefix is below the directory if any is. The
  // slash at the end of the prefix keeps "/dbx" from counting as part of "/db".
  auto below = files_.lower_bound(prefix);
  if (below != files_.end() && below->first.compare(0, prefix.size(), prefix) == 0) return true;
  auto made = directories_.lower_bound(prefix);
  return made != directories_.end() && made->compare(0, prefix.size(), prefix) == 0;
}

const MemoryFileSystem::File& MemoryFileSystem::existingFile(const std::string& path, const std::string& normal) const {
  auto file = files_.find(normal);
  if (file != files_.end()) return file->second;
  // Opening a directory works on the host, but reading it fails this way.
  if (isDirectory(normal)) fail(kPathAccessError, path + ": is a directory");
  fail(kFileNotFound, path);
}

MemoryFileSystem::File& MemoryFileSystem::fileToWrite(const std::string& path, const std::string& normal) {
  if (isDirectory(normal)) fail(kPathAccessError, path + ": is a directory");
  for (std::string above = parentOf(normal); above != "/" && above != "."; above = parentOf(above))
    if (files_.count(above)) fail(kPathNotFound, path + ": a file stands for a directory");
  File& file = files_[normal];
  // An inode of 0 marks an entry that the line above has just created, so no file may be given
  // that number.
  if (file.inode == 0) {
    file.inode = nextInode_++;
    file.bytes = std::make_shared<std::string>();
  }
  return file;
}

std::unique_ptr<ReadableFile> MemoryFileSystem::openForReading(const std::string& path) const {
  return std::make_unique<Reader>(existingFile(path, normalPath(path)).bytes);
}

void MemoryFileSystem::replaceFile(const std::string& path, std::string_view bytes) {
  const std::string normal = normalPath(path);
  // Both refusals come before the erase, so a call that fails leaves the old file in place.
  if (!isDirectory(parentOf(normal))) fail(kFileNotFound, path);
  if (isDirectory(normal)) fail(kPathAccessError, path + ": is a directory");
  // A new file takes the name, as a rename over the old one does.
  files_.erase(normal);
  fileToWrite(path, normal).bytes = std::make_shared<std::string>(bytes);
}

std::unique_ptr<AppendingFile> MemoryFileSystem::openForAppending(const std::string& path) {
  const std::string normal = normalPath(path);
  if (!isDirectory(parentOf(normal))) fail(kFileNotFound, path + ": cannot open");
  File& file = fileToWrite(path, normal);
  return std::make_unique<Appender>(file.bytes, FileIdentity{kDevice, file.inode, FileType::Regular}, path);
}

std::unique_ptr<AppendingFile> MemoryFileSystem::openStandardOutput() {
  // No file of this file system: a device of its own.
  return std::make_unique<Appender>(standardOutput_, FileIdentity{kDevice + 1, 1, FileType::Other}, "standard output");
}

std::optional<FileIdentity> MemoryFileSystem::identify(const std::string& path) const {
  const std::string normal = normalPath(path);
  if (auto file = files_.find(normal); file != files_.end())
    return FileIdentity{kDevice, file->second.inode, FileType::Regular};
  // Directories are told apart by their paths; no file inode comes near these numbers.
  if (isDirectory(normal))
    return FileIdentity{kDevice, std::hash<std::string>{}(normal) | 1ull << 63, FileType::Directory};
  return std::nullopt;
}

// This file system has no links.
std::optional<std::string> MemoryFileSystem::linkTarget(const std::string&) const { return std::nullopt; }

bool MemoryFileSystem::canReadDirectory(const std::string& path) const { return isDirectory(normalPath(path)); }

int MemoryFileSystem::directoryReadError(const std::string& path) const {
  const std::string normal = normalPath(path);
  // 0 means the directory can be read; a file of that name and a missing name get different
  // errors.
  if (isDirectory(normal)) return 0;
  return files_.count(normal) ? kPathNotFound : kFileNotFound;
}

std::optional<std::vector<DirectoryEntry>> MemoryFileSystem::listDirectory(const std::string& path) const {
  const std::string normal = normalPath(path);
  if (!isDirectory(normal)) return std::nullopt;
  const std::string prefix = childPrefix(normal);
  // Merges by name, so a directory with many files below it is listed once, and sorts the entries.
  std::map<std::string, FileType> children;
  for (const auto& [name, file] : files_) {
    if (auto child = childOf(prefix, name))
      children.emplace(child->first, child->second ? FileType::Regular : FileType::Directory);
  }
  for (const std::string& made : directories_) {
    if (auto child = childOf(prefix, made)) children.emplace(child->first, FileType::Directory);
  }
  std::vector<DirectoryEntry> entries;
  entries.reserve(children.size());
  for (const auto& [name, type] : children) entries.push_back({name, type});
  return entries;
}

// Directories are not in files_, so they give false. One that existed only through this file is
// gone with it.
bool MemoryFileSystem::deleteRegularFile(const std::string& path) { return files_.erase(normalPath(path)) > 0; }

}  // namespace merlix
