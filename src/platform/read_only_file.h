#pragma once
// A file opened read-only (never created) for positioned reads of fixed-length slots; closed
// when the object goes. A name that does not exist as written is looked for without regard
// to case, as typed paths are. Failures throw MerlixError with the matching error number.
#include <cstdint>
#include <span>
#include <string>

namespace merlix {

class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // Fills buffer from offset; bytes past the end of the file become 0. Gives the number of
  // bytes that came from the file.
  std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) const;
  std::int64_t size() const;

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace merlix
