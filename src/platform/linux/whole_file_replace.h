#pragma once
// A file replaced whole within the directory it stands in (FileSystem::replaceWholeFile on
// Linux), and the check of an opened descriptor against the protected files.
#include <functional>
#include <string>
#include <string_view>

#include "platform/protected_files.h"

namespace merlix {

// Points between the steps of a replacement where a test may change the file system.
struct ReplacePauses {
  std::function<void()> directoryOpened;   // the directory is open, nothing checked yet
  std::function<void()> temporaryWritten;  // the temporary holds every byte, not yet renamed
};

void replaceWholeFile(const std::string& path, std::string_view bytes, const ProtectedFiles& guard,
                      const ReplacePauses& pauses = {});
// The same with the bytes of hostFile, copied a block at a time.
void replaceWholeFileFrom(const std::string& path, const std::string& hostFile, const ProtectedFiles& guard,
                          const ReplacePauses& pauses = {});

// The same with the bytes produce hands its sink, each written to the new file as it comes.
void replaceWholeFileWith(const std::string& path, const ProtectedFiles& guard,
                          const std::function<void(const std::function<void(std::string_view)>& sink)>& produce,
                          const ReplacePauses& pauses = {});

// Fails with 70 ("NAME: is a database file") when the open descriptor fd is a protected file.
void refuseProtectedDescriptor(int fd, const ProtectedFiles& guard, const std::string& name);

}  // namespace merlix
