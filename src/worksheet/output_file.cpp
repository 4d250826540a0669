#include <algorithm>
#include <functional>
#include <ostream>
#include <utility>

#include "database/destination_guard.h"
#include "platform/error.h"
#include "worksheet/output_parts.h"

namespace merlix {
namespace {

void writeToStream(std::ostream& stream, std::string_view bytes) {
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  stream.flush();
  if (!stream) fail(kDeviceIoError, "cannot write the output");
}

void appendHeld(HeldOutput& held, std::string_view bytes) {
  if (held.file) {
    held.file->append(bytes);
  } else {
    writeToStream(*held.stream, bytes);
  }
}

// How much of a block that failed reached the file is not known: the file goes back to where
// the block began and gets the block's pieces up to each worksheet end again, one at a time, as
// many as go; it ends at the end of the last whole worksheet it holds.
void cutBackToWholeWorksheets(HeldOutput& held, std::string_view block) noexcept {
  std::uint64_t whole = held.wholeSent;
  if (held.file) {
    try {
      std::uint64_t kept = held.sent;
      held.file->truncateBackTo(kept);
      for (std::uint64_t end : held.worksheetEnds) {
        if (end <= kept) continue;
        if (end > held.sent + block.size()) break;
        held.file->append(
            block.substr(static_cast<std::size_t>(kept - held.sent), static_cast<std::size_t>(end - kept)));
        kept = end;
        whole = end;
      }
    } catch (const MerlixError&) {
      // Dropped: the block's own failure is already on its way up; the pieces that went stay.
    }
    try {
      held.file->truncateBackTo(whole);
    } catch (const MerlixError&) {
      // Dropped: the block's own failure is already on its way up and is the one reported.
    }
  }
  held.sent = whole;
  held.wholeSent = whole;
  held.broken = true;
  if (held.file) held.file->keepWholeOnSignal(whole);
}

void sendHeld(HeldOutput& held, std::string_view bytes) {
  if (held.broken) return;
  try {
    appendHeld(held, bytes);
  } catch (const MerlixError&) {
    cutBackToWholeWorksheets(held, bytes);
    throw;
  }
  held.sent += bytes.size();
  std::erase_if(held.worksheetEnds, [&held](std::uint64_t end) {
    if (end > held.sent) return false;
    held.wholeSent = std::max(held.wholeSent, end);
    return true;
  });
  if (held.file) held.file->keepWholeOnSignal(held.wholeSent);
}

std::uint64_t heldPosition(const HeldOutput& held) { return held.sent + held.buffer.used; }

ProtectedFiles protectionOf(const std::string& databaseDirectory, const WorksheetDevices& devices) {
  if (devices.protection) return *devices.protection;
  return databaseProtection(*devices.files, databaseDirectory);
}

// The output file must never be one of the database's own files, whatever name was typed: the
// name is refused before anything is opened or made, and the file opened is checked once more
// in case the name was changed in between.
void refuseDatabaseFile(const AppendingFile& file, const ProtectedFiles& guard, const std::string& name) {
  const std::optional<FileIdentity> opened = file.identity();
  if (opened && isProtectedFile(guard, *opened)) fail(kPermissionDenied, name + ": is a database file");
}

std::unique_ptr<AppendingFile> openCheckedFile(const std::string& databaseDirectory, const WorksheetSettings& settings,
                                               const WorksheetDevices& devices) {
  if (!devices.files) fail(kDeviceUnavailable, "no file system for the file output");
  FileSystem& files = *devices.files;
  const ProtectedFiles guard = protectionOf(databaseDirectory, devices);
  if (devices.standardOutput) {
    std::unique_ptr<AppendingFile> file = files.openStandardOutput();
    refuseDatabaseFile(*file, guard, "standard output");
    return file;
  }
  const std::string& path = settings.outputFilePath;
  if (path.empty()) fail(kBadFileName, "no output file chosen");
  if (std::optional<std::string> refusal = destinationRefusal(files, guard, path)) fail(kPermissionDenied, *refusal);
  std::unique_ptr<AppendingFile> file = files.openForAppending(path);
  refuseDatabaseFile(*file, guard, path);
  return file;
}

// The held output as it stood where the worksheet being written began.
void abandonHeldWorksheet(HeldOutput& held) noexcept {
  if (held.broken) {
    // Already cut back to its whole worksheets.
    clearBuffer(held.buffer);
  } else if (held.sent <= held.worksheetStart) {
    held.buffer.used = static_cast<std::size_t>(held.worksheetStart - held.sent);
  } else {
    clearBuffer(held.buffer);
    try {
      if (held.file) held.file->truncateBackTo(held.worksheetStart);
      held.sent = held.worksheetStart;
      held.wholeSent = held.worksheetStart;
      if (held.file) held.file->keepWholeOnSignal(held.wholeSent);
    } catch (const MerlixError&) {
      // Dropped: this runs while the failure that gave the worksheet up is on its way up, and
      // that one is reported; the output is marked so that nothing more is sent.
      held.broken = true;
    }
  }
  std::erase_if(held.worksheetEnds, [&held](std::uint64_t end) { return end > held.worksheetStart; });
}

}  // namespace

void openHeldOutput(HeldOutput& held, const std::string& databaseDirectory, const WorksheetSettings& settings,
                    const WorksheetDevices& devices) {
  if (devices.fileStream) {
    held.stream = devices.fileStream;
  } else {
    held.file = openCheckedFile(databaseDirectory, settings, devices);
    held.file->keepWholeOnSignal(0);
  }
  held.buffer.send = [&held](std::string_view bytes) { sendHeld(held, bytes); };
}

void closeHeldOutput(HeldOutput& held) {
  if (!held.buffer.send) return;
  if (!held.broken) flushBuffer(held.buffer);
  if (held.file) {
    const std::unique_ptr<AppendingFile> file = std::move(held.file);
    file->close();
  }
}

void writeHeldWorksheet(HeldOutput& held, std::span<const std::string_view> pieces) {
  if (!held.buffer.send) fail(kDeviceUnavailable, "the held output is not open");
  held.worksheetStart = heldPosition(held);
  try {
    for (const std::string_view bytes : pieces) bufferBytes(held.buffer, bytes);
  } catch (...) {
    abandonHeldWorksheet(held);
    throw;
  }
  held.worksheetEnds.push_back(heldPosition(held));
}

void openFileOutput(WorksheetOutput& out) {
  if (HeldOutput* held = out.devices.heldOutput) {
    if (!held->buffer.send) fail(kDeviceUnavailable, "the held output is not open");
    held->worksheetStart = heldPosition(*held);
    return;
  }
  if (std::ostream* stream = out.devices.fileStream) {
    out.buffer.send = [stream](std::string_view bytes) { writeToStream(*stream, bytes); };
    return;
  }
  out.file = openCheckedFile(out.databaseDirectory ? *out.databaseDirectory : std::string(), out.settings, out.devices);
  out.file->keepWholeOnSignal(0);
  out.buffer.send = [file = out.file.get()](std::string_view bytes) { file->append(bytes); };
}

void closeFileOutput(WorksheetOutput& out) {
  // A held output goes on with the next worksheet.
  if (HeldOutput* held = out.devices.heldOutput) {
    held->worksheetEnds.push_back(heldPosition(*held));
    return;
  }
  flushBuffer(out.buffer);
  if (out.file) {
    const std::unique_ptr<AppendingFile> file = std::move(out.file);
    file->close();
  }
}

void abandonFileOutput(WorksheetOutput& out) noexcept {
  if (HeldOutput* held = out.devices.heldOutput) {
    abandonHeldWorksheet(*held);
    return;
  }
  if (!out.file) return;
  const std::unique_ptr<AppendingFile> file = std::move(out.file);
  try {
    file->truncateBack();
    file->close();
  } catch (const MerlixError&) {
    // Dropped: this runs while the failure that gave the worksheet up is on its way up, and
    // that one is reported.
  }
}

}  // namespace merlix
