#pragma once
// Blocks of bytes made once and filled again: the pieces of a long run that threads format
// ahead (the stretches of a GEDCOM file, the worksheets of a batch) are kept in blocks that the
// caller is done with soon after. Freeing each block and making the next anew would give its
// pages back to the system and take them again, a fault on every page; kept here, a run makes
// about as many blocks as its bound lets be ahead at once. Any thread may take and keep.
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace merlix {

class SpareBlocks {
 public:
  // An empty block with room for at least `room` bytes: a spare one, or a new one.
  std::string take(std::size_t room) {
    std::string block;
    {
      const std::lock_guard lock(mutex_);
      if (!spare_.empty()) {
        block = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    block.clear();
    if (block.capacity() < room) block.reserve(room);
    return block;
  }
  // Keeps the blocks for the next to take, leaving `blocks` empty.
  void keep(std::vector<std::string>& blocks) {
    {
      const std::lock_guard lock(mutex_);
      for (std::string& block : blocks)
        if (block.capacity() > 0) spare_.push_back(std::move(block));
    }
    blocks.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> spare_;
};

}  // namespace merlix
