#pragma once
// The file system of the machine the program runs on.
#include "platform/file_system.h"
#include "platform/linux/whole_file_replace.h"

namespace merlix {

// A write past the file-size limit of the process (RLIMIT_FSIZE) fails like one on a full disk
// (61) instead of ending the program; called once at start-up.
void reportFileSizeLimitAsFullDisk();

class LinuxFileSystem : public FileSystem {
 public:
  std::unique_ptr<ReadableFile> openForReading(const std::string& path) const override;
  void replaceFile(const std::string& path, std::string_view bytes) override;
  void replaceWholeFile(const std::string& path, std::string_view bytes, const ProtectedFiles& guard) override;
  void replaceWholeFileFrom(const std::string& path, const std::string& hostFile, const ProtectedFiles& guard) override;
  void replaceWholeFileWith(const std::string& path, const ProtectedFiles& guard,
                            const std::function<void(const ByteSink& sink)>& produce) override;
  std::unique_ptr<AppendingFile> openForAppending(const std::string& path) override;
  std::unique_ptr<AppendingFile> openStandardOutput() override;
  std::optional<FileIdentity> identify(const std::string& path) const override;
  std::optional<FileIdentity> standardStreamIdentity(StandardStream stream) const override;
  std::optional<std::string> linkTarget(const std::string& path) const override;
  bool canReadDirectory(const std::string& path) const override;
  int directoryReadError(const std::string& path) const override;
  std::optional<std::vector<DirectoryEntry>> listDirectory(const std::string& path) const override;
  bool deleteRegularFile(const std::string& path) override;
  std::optional<std::string> currentDirectory() const override;

  // For tests: what happens between the steps of a replacement.
  ReplacePauses replacePauses;
};

}  // namespace merlix
