#pragma once
// What a worksheet is written with besides the database and the settings: the services the
// shell (or the batch mode) hands in.
#include <functional>
#include <memory>
#include <ostream>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/printed_pages.h"
#include "platform/printer.h"
#include "platform/protected_files.h"
#include "platform/terminal.h"
#include "platform/text_encoding.h"
#include "worksheet/screen_lines.h"

namespace merlix {

struct SingleOutput;  // worksheet_output.h
struct PrinterLog;    // printer_calls.h

// Called when the printer fails with 24, 27 or 70: returns when the output is to be tried
// again, or throws OutputAbandoned to give up the worksheet. It is given the failure, or only
// its error number when that is all it takes. Empty: printer failures propagate.
class PrinterTrap {
 public:
  PrinterTrap() = default;
  template <class Call>
  requires std::is_invocable_v<Call&, const MerlixError&> PrinterTrap(Call call) : call_(std::move(call)) {}
  template <class Call>
  requires std::is_invocable_v<Call&, int> PrinterTrap(Call call)
      : call_([call = std::move(call)](const MerlixError& failure) mutable { call(failure.number); }) {}

  explicit operator bool() const { return static_cast<bool>(call_); }
  void operator()(const MerlixError& failure) const { call_(failure); }

 private:
  std::function<void(const MerlixError&)> call_;
};

// What the File target tells the user while it writes; the shell draws it. An empty member
// shows nothing.
struct FileStatus {
  std::function<void(std::string_view fileName)> opened;   // the output file is open
  std::function<void(std::string_view bareTitle)> titled;  // the worksheet's title is written
};

struct WorksheetDevices {
  const Clock& clock;
  Console* console = nullptr;          // the Screen target
  Printer* printer = nullptr;          // the Printer target
  PrinterTrap printerTrap{};           // empty: printer failures propagate as MerlixError
  std::ostream* fileStream = nullptr;  // when set, the File target writes here, not to a file
  FileSystem* files = nullptr;         // where the File target opens its file
  FileStatus fileStatus{};
  ScreenLines* screenLines = nullptr;  // when set, the Screen target keeps its rows here
  // When set, the Printer target also draws what it prints on these sheets (a PDF is made of
  // them); they go on from where the previous worksheet left them.
  PrintedPages* printedPages = nullptr;
  // How the File target writes the text; the CR LF line ends are the same in all.
  TextEncoding fileEncoding = TextEncoding::Cp437;
  bool standardOutput = false;           // the File target writes to the standard output of files
  SingleOutput* singleOutput = nullptr;  // when set, the File target writes into it, not a file of its own
  // When set, made true when the output itself (the printer, the file, the stream) fails, so
  // that the caller can tell such a failure from one of the database.
  bool* outputFailed = nullptr;
  // More worksheets of the same run follow this one: the printer job ends in series.
  bool moreJobsFollow = false;
  // When set, the printer is recording its calls here: a worksheet that fails marks where.
  PrinterLog* printerLog = nullptr;
  // The database's files as worked out once for the run, for the check of the file opened;
  // null: they are worked out for the check.
  const ProtectedFiles* protection = nullptr;
  // When set, the output's block of bytes is lent from here for the worksheet and handed back
  // when it ends: a run makes one block, not one for every worksheet.
  std::unique_ptr<char[]>* outputBlock = nullptr;
};

inline void noteOutputFailed(const WorksheetDevices& devices) {
  if (devices.outputFailed) *devices.outputFailed = true;
}

}  // namespace merlix
