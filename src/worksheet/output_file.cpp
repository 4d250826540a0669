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

void appendSingleOutput(SingleOutput& single, std::string_view bytes) {
  if (single.file) {
    single.file->append(bytes);
  } else {
    writeToStream(*single.stream, bytes);
  }
}

// How much of a block that failed reached the file is not known: the file goes back to where
// the block began and gets the block's pieces up to each worksheet end again, one at a time, as
// many as go; it ends at the end of the last whole worksheet it holds.
void cutBackToWholeWorksheets(SingleOutput& single, std::string_view block) noexcept {
  std::uint64_t whole = single.wholeSent;
  if (single.file) {
    try {
      std::uint64_t kept = single.sent;
      single.file->truncateBackTo(kept);
      for (std::uint64_t end : single.worksheetEnds) {
        if (end <= kept) continue;
        if (end > single.sent + block.size()) break;
        single.file->append(
            block.substr(static_cast<std::size_t>(kept - single.sent), static_cast<std::size_t>(end - kept)));
        kept = end;
        whole = end;
      }
    } catch (const MerlixError&) {
      // Dropped: the block's own failure is already on its way up; the pieces that went stay.
    }
    try {
      single.file->truncateBackTo(whole);
    } catch (const MerlixError&) {
      // Dropped: the block's own failure is already on its way up and is the one reported.
    }
  }
  single.sent = whole;
  single.wholeSent = whole;
  single.broken = true;
  if (single.file) single.file->keepWholeOnSignal(whole);
}

void sendSingleOutput(SingleOutput& single, std::string_view bytes) {
  if (single.broken) return;
  try {
    appendSingleOutput(single, bytes);
  } catch (const MerlixError&) {
    cutBackToWholeWorksheets(single, bytes);
    throw;
  }
  single.sent += bytes.size();
  std::erase_if(single.worksheetEnds, [&single](std::uint64_t end) {
    if (end > single.sent) return false;
    single.wholeSent = std::max(single.wholeSent, end);
    return true;
  });
  if (single.file) single.file->keepWholeOnSignal(single.wholeSent);
}

std::uint64_t singleOutputPosition(const SingleOutput& single) { return single.sent + single.buffer.used; }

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

// The single output as it stood where the worksheet being written began.
void abandonSingleOutputWorksheet(SingleOutput& single) noexcept {
  if (single.broken) {
    // Already cut back to its whole worksheets.
    clearBuffer(single.buffer);
  } else if (single.sent <= single.worksheetStart) {
    single.buffer.used = static_cast<std::size_t>(single.worksheetStart - single.sent);
  } else {
    clearBuffer(single.buffer);
    try {
      if (single.file) single.file->truncateBackTo(single.worksheetStart);
      single.sent = single.worksheetStart;
      single.wholeSent = single.worksheetStart;
      if (single.file) single.file->keepWholeOnSignal(single.wholeSent);
    } catch (const MerlixError&) {
      // Dropped: this runs while the failure that gave the worksheet up is on its way up, and
      // that one is reported; the output is marked so that nothing more is sent.
      single.broken = true;
    }
  }
  std::erase_if(single.worksheetEnds, [&single](std::uint64_t end) { return end > single.worksheetStart; });
}

}  // namespace

void openSingleOutput(SingleOutput& single, const std::string& databaseDirectory, const WorksheetSettings& settings,
                      const WorksheetDevices& devices) {
  if (devices.fileStream) {
    single.stream = devices.fileStream;
  } else {
    single.file = openCheckedFile(databaseDirectory, settings, devices);
    single.file->keepWholeOnSignal(0);
  }
  single.buffer.send = [&single](std::string_view bytes) { sendSingleOutput(single, bytes); };
}

void closeSingleOutput(SingleOutput& single) {
  if (!single.buffer.send) return;
  if (!single.broken) flushBuffer(single.buffer);
  if (single.file) {
    const std::unique_ptr<AppendingFile> file = std::move(single.file);
    file->close();
  }
}

void writeSingleOutputWorksheet(SingleOutput& single, std::span<const std::string_view> pieces) {
  if (!single.buffer.send) fail(kDeviceUnavailable, "the single output is not open");
  single.worksheetStart = singleOutputPosition(single);
  try {
    for (const std::string_view bytes : pieces) bufferBytes(single.buffer, bytes);
  } catch (...) {
    abandonSingleOutputWorksheet(single);
    throw;
  }
  single.worksheetEnds.push_back(singleOutputPosition(single));
}

void openFileOutput(WorksheetOutput& out) {
  if (SingleOutput* single = out.devices.singleOutput) {
    if (!single->buffer.send) fail(kDeviceUnavailable, "the single output is not open");
    single->worksheetStart = singleOutputPosition(*single);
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
  // A single output goes on with the next worksheet.
  if (SingleOutput* single = out.devices.singleOutput) {
    single->worksheetEnds.push_back(singleOutputPosition(*single));
    return;
  }
  flushBuffer(out.buffer);
  if (out.file) {
    const std::unique_ptr<AppendingFile> file = std::move(out.file);
    file->close();
  }
}

void abandonFileOutput(WorksheetOutput& out) noexcept {
  if (SingleOutput* single = out.devices.singleOutput) {
    abandonSingleOutputWorksheet(*single);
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
