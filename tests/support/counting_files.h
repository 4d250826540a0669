#pragma once
// A file system for tests that passes every call on to another one and counts what the
// program asks of it: how often each file is opened for reading, how often a directory is
// listed, how many bytes are read from each, and every write to a file opened for appending.
// A hook called before every read can change the files in the middle of an operation. One of those writes can be made
// to fail, after it has written a part of its bytes, as a full disk does.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace merlix::testing {

class CountingFileSystem : public FileSystem {
 public:
  explicit CountingFileSystem(FileSystem& inner) : inner_(inner) {}

  std::vector<std::size_t> appends;  // the size of every append, over all files, in order
  // The append of this number (1 for the first) writes failingAppendTakes bytes and fails
  // with failingAppendError; 0 for none.
  int failingAppend = 0;
  std::size_t failingAppendTakes = 0;
  int failingAppendError = 61;

  // Called with the last component of the path before every read of a file opened for reading.
  std::function<void(const std::string& name, std::int64_t offset, std::size_t length)> beforeRead;

  // The opens for reading of the files of that name (the last component of the path).
  int opensOf(const std::string& name) const;
  // The bytes asked for by the reads of the files of that name.
  std::int64_t bytesReadOf(const std::string& name) const;
  int listings() const { return listed_; }

  std::unique_ptr<ReadableFile> openForReading(const std::string& path) const override;
  void replaceFile(const std::string& path, std::string_view bytes) override { inner_.replaceFile(path, bytes); }
  void replaceWholeFile(const std::string& path, std::string_view bytes, const ProtectedFiles& guard) override {
    inner_.replaceWholeFile(path, bytes, guard);
  }
  std::unique_ptr<AppendingFile> openForAppending(const std::string& path) override;
  std::unique_ptr<AppendingFile> openStandardOutput() override;
  std::optional<std::string> linkTarget(const std::string& path) const override { return inner_.linkTarget(path); }
  int directoryReadError(const std::string& path) const override { return inner_.directoryReadError(path); }
  std::optional<FileIdentity> identify(const std::string& path) const override { return inner_.identify(path); }
  bool canReadDirectory(const std::string& path) const override { return inner_.canReadDirectory(path); }
  std::optional<std::vector<DirectoryEntry>> listDirectory(const std::string& path) const override;
  bool deleteRegularFile(const std::string& path) override { return inner_.deleteRegularFile(path); }

 private:
  class Appender;
  class Reader;
  FileSystem& inner_;
  mutable std::map<std::string, std::int64_t> bytesRead_;  // by the last component of the path
  mutable std::map<std::string, int> opens_;               // by the last component of the path
  mutable int listed_ = 0;
};

}  // namespace merlix::testing
