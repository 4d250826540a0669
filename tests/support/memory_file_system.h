#pragma once
// A file system held in memory, for tests and fuzz targets: a map of paths to bytes. A
// directory exists when a file lies below it or when it was made; "/" always exists. Paths are
// compared as written, after doubled and trailing slashes are dropped, so names are case
// sensitive as on the host.
#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "platform/file_system.h"

namespace merlix {

class MemoryFileSystem : public FileSystem {
 public:
  // Adds or replaces a file; the directories above it exist from then on.
  void putFile(const std::string& path, std::string bytes);
  void makeDirectory(const std::string& path);
  // The bytes of a file; nullopt when path names no file.
  std::optional<std::string> fileBytes(const std::string& path) const;
  // What was written to standard output.
  const std::string& standardOutputBytes() const { return *standardOutput_; }

  std::unique_ptr<ReadableFile> openForReading(const std::string& path) const override;
  void replaceFile(const std::string& path, std::string_view bytes) override;
  std::unique_ptr<AppendingFile> openForAppending(const std::string& path) override;
  std::unique_ptr<AppendingFile> openStandardOutput() override;
  std::optional<FileIdentity> identify(const std::string& path) const override;
  std::optional<std::string> linkTarget(const std::string& path) const override;
  bool canReadDirectory(const std::string& path) const override;
  int directoryReadError(const std::string& path) const override;
  std::optional<std::vector<DirectoryEntry>> listDirectory(const std::string& path) const override;
  bool deleteRegularFile(const std::string& path) override;

 private:
  // An open file keeps its bytes when its name is removed or replaced, as on the host.
  struct File {
    std::shared_ptr<std::string> bytes;
    std::uint64_t inode = 0;
  };
  class Reader;
  class Appender;

  bool isDirectory(const std::string& normal) const;
  const File& existingFile(const std::string& path, const std::string& normal) const;
  File& fileToWrite(const std::string& path, const std::string& normal);

  std::map<std::string, File> files_;  // by normal path
  std::set<std::string> directories_;  // made empty ones
  std::uint64_t nextInode_ = 1;
  std::shared_ptr<std::string> standardOutput_ = std::make_shared<std::string>();
};

}  // namespace merlix
