#pragma once
// The file work of the program as one service: positioned reads (the database files, MERLIX.CFG,
// a RIN list), a file replaced in one step, an output file appended to, what a path names, the
// entries of a directory and the removal of a file. Paths are host paths. The real service is
// the Linux file system, made where the program is put together; tests and fuzz targets use
// the memory file system. Failures throw MerlixError with the program's error numbers.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace merlix {

enum class FileType { Regular, Directory, Other };

// What a path names. Two paths name the same file when device and inode agree.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  FileType type = FileType::Other;
  bool sameFile(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
};

struct ProtectedFiles;  // protected_files.h

enum class StandardStream { Output, Error };

struct DirectoryEntry {
  std::string name;
  FileType type = FileType::Other;  // of what the entry names, links followed; Other for a dead link
};

// A file open for positioned reads; closed when the object goes. Only regular files are opened
// for reading.
class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // Fills buffer from offset; bytes past the end of the file become 0. Gives the number of
  // bytes that came from the file.
  virtual std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) const = 0;
  virtual std::int64_t size() const = 0;
};

// A file open for appending. Going out of scope closes it quietly; close() reports a failure.
class AppendingFile {
 public:
  virtual ~AppendingFile() = default;
  // Writes all the bytes at the end of the file, or throws.
  virtual void append(std::string_view bytes) = 0;
  // Cuts the file back to the length it had when it was opened and the first `appended` bytes
  // written since, so that output that failed half way leaves nothing of itself behind. What
  // is no regular file (a device, a pipe, a terminal) cannot be cut back, and is left as it is.
  virtual void truncateBackTo(std::uint64_t appended) = 0;
  // truncateBackTo(0): the file as it was opened.
  void truncateBack() { truncateBackTo(0); }
  // What the open file is; nullopt when that cannot be told.
  virtual std::optional<FileIdentity> identity() const = 0;
  // From now on (until close) an ending signal (SIGINT, SIGTERM, SIGHUP) cuts a regular file
  // back to its opening length and the first `appended` bytes written since, the whole part
  // of what it holds, before the program ends. Called again as the whole part grows.
  virtual void keepWholeOnSignal(std::uint64_t appended) { static_cast<void>(appended); }
  virtual void close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Never creates the file and never waits: a FIFO, socket or device counts as no file (53), a
  // directory fails with 75.
  virtual std::unique_ptr<ReadableFile> openForReading(const std::string& path) const = 0;
  // Writes bytes into a new file beside path and renames it over path, so a failure leaves
  // the old file as it was; the new file keeps the old one's permissions. An old file that is
  // read-only is not replaced: that fails with 70. The new file is made exclusively (an
  // existing name or a link is never opened), so no file but path is written.
  virtual void replaceFile(const std::string& path, std::string_view bytes) = 0;
  // Replaces path whole, never touching a protected file: a link is followed to its final
  // target, which is replaced in its own directory; that directory is opened once, and the
  // name is checked, the new file made (under a short name of its own, removed on every way
  // out) and renamed into place all within the directory opened, so that no path changed
  // meanwhile redirects the result. What is replaced is a regular file or a name not taken
  // yet; a device, FIFO, socket or directory is refused (75) and nothing is made. A protected
  // file or name fails with 70. "-" is standard output, written after the same check.
  virtual void replaceWholeFile(const std::string& path, std::string_view bytes, const ProtectedFiles& guard);
  // replaceWholeFile with the bytes of hostFile, a file of the machine's own that stays (a
  // spooled document): the machine's file system copies it a block at a time, never whole.
  virtual void replaceWholeFileFrom(const std::string& path, const std::string& hostFile, const ProtectedFiles& guard);
  // replaceWholeFile with the bytes produce hands its sink, written as they come: a large file
  // is never kept in memory whole. When produce throws, the old file stays and the new one goes.
  using ByteSink = std::function<void(std::string_view bytes)>;
  virtual void replaceWholeFileWith(const std::string& path, const ProtectedFiles& guard,
                                    const std::function<void(const ByteSink& sink)>& produce);
  // Opens path for appending; a missing file is created.
  virtual std::unique_ptr<AppendingFile> openForAppending(const std::string& path) = 0;
  // The program's standard output as a file appended to; closing it leaves it open.
  virtual std::unique_ptr<AppendingFile> openStandardOutput() = 0;
  // What path names, links followed; nullopt when it names nothing.
  virtual std::optional<FileIdentity> identify(const std::string& path) const = 0;
  // What the program's standard output or standard error is; nullopt when it is closed or
  // cannot be told (a file system with no streams of its own).
  virtual std::optional<FileIdentity> standardStreamIdentity(StandardStream) const { return std::nullopt; }
  // The text of the symbolic link path (which need not lead anywhere); nullopt when path is
  // no link.
  virtual std::optional<std::string> linkTarget(const std::string& path) const = 0;
  // True for a directory whose entries may be listed and opened.
  virtual bool canReadDirectory(const std::string& path) const = 0;
  // What keeps the entries of a directory from being listed and opened: 0 for nothing, else
  // the error number (70 permission denied, 53 or 76 for no such directory).
  virtual int directoryReadError(const std::string& path) const = 0;
  // The entries of a directory without "." and ".."; nullopt when it cannot be listed.
  virtual std::optional<std::vector<DirectoryEntry>> listDirectory(const std::string& path) const = 0;
  // Removes path when it is itself a regular file (a link is neither followed nor removed)
  // and gives true; anything else is left alone and gives false. A failed removal throws.
  virtual bool deleteRegularFile(const std::string& path) = 0;
  // The directory relative paths are taken from, as an absolute path; nullopt when it is not
  // known (a file system that has none).
  virtual std::optional<std::string> currentDirectory() const { return std::nullopt; }
};

// path as an absolute path: a relative one joined to the current directory when that is
// known (a ".." in it left as it is, as it may go back out of a link); else path as it is.
std::string absolutePath(const FileSystem& files, const std::string& path);

// directory and name joined by one '/'; an empty directory is the current one.
std::string joinPath(const std::string& directory, std::string_view name);

// The entry of directory that is spelt like name but for the case of a to z: the exact
// spelling when it is there, else the first such entry in byte order; nullopt when there is
// none or the directory cannot be listed.
std::optional<std::string> entrySpelling(const FileSystem& files, const std::string& directory, std::string_view name);
// entrySpelling for each of names, from one listing of the directory.
std::vector<std::optional<std::string>> entrySpellings(const FileSystem& files, const std::string& directory,
                                                       std::span<const std::string_view> names);
// The same among the entries of a listing made already.
std::vector<std::optional<std::string>> entrySpellingsAmong(std::span<const DirectoryEntry> entries,
                                                            std::span<const std::string_view> names);

}  // namespace merlix
