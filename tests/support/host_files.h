#pragma once
// The program's own file system, for the tests that work on real directories.
#include "platform/file_system.h"

namespace merlix::testing {

FileSystem& hostFiles();

}  // namespace merlix::testing
