/*
 * Compares files by identity, and names by directory identity first and then by spelling, so
 * another path to the same directory still matches.
 */
#include "platform/protected_files.h"

#include "platform/ascii_text.h"

namespace merlix {

bool isProtectedFile(const ProtectedFiles& guard, const FileIdentity& file) {
  for (const FileIdentity& kept : guard.files)
    if (kept.sameFile(file)) return true;
  return false;
}

bool isProtectedName(const ProtectedFiles& guard, const FileIdentity& directory, std::string_view name) {
  // Without a guarded directory, no name is protected.
  if (!guard.directory || !guard.directory->sameFile(directory)) return false;
  for (const std::string& kept : guard.names)
    if (sameIgnoringCase(name, kept)) return true;
  return false;
}

}  // namespace merlix
