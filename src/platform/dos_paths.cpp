#include "platform/dos_paths.h"

#include <cstdlib>

namespace merlix {

DriveMap defaultDriveMap() {
  DriveMap map;
  const char* home = std::getenv("HOME");
  map.drives['C'] = (home && *home) ? home : "/";
  return map;
}

}  // namespace merlix
