#pragma once
// Device nodes a test makes in its own directory, so that no test writes to the machine's /dev:
// a null device that takes every byte, a full device that takes none (ENOSPC), and the terminal
// of whoever opens it (what /dev/tty is).
#include <filesystem>
#include <optional>
#include <string>

namespace merlix::testing {

enum class DeviceNode { null, full, terminal };

// Makes dir/name as that character device and returns its path, or nothing when nodes cannot be
// made or opened there (not root, a file system mounted nodev): the caller skips its test then.
std::optional<std::string> makeDeviceNode(const std::filesystem::path& dir, DeviceNode kind, const std::string& name);

}  // namespace merlix::testing
