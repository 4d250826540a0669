#include "platform/linux/cups_printer.h"

// The header for the types and constants only; every function comes from the loaded library.
#include <cups/cups.h>
#include <dlfcn.h>

#include <chrono>
#include <thread>
#include <type_traits>

#include "platform/ascii_text.h"
#include "platform/error.h"
#include "platform/linux/loaded_library.h"
#include "platform/pdf_document.h"

namespace merlix {

// The functions of libcups this printer calls.
struct CupsLibrary {
  void* handle = nullptr;
  decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
  decltype(&::cupsGetOption) getOption = nullptr;
  decltype(&::cupsFreeDests) freeDests = nullptr;
  decltype(&::cupsLastErrorString) lastErrorString = nullptr;
  decltype(&::cupsCreateJob) createJob = nullptr;
  decltype(&::cupsStartDocument) startDocument = nullptr;
  decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
  decltype(&::cupsFinishDocument) finishDocument = nullptr;
  decltype(&::cupsCancelJob2) cancelJob2 = nullptr;
  // For the paper of a queue that prints PDF; a library without them leaves the system's.
  decltype(&::cupsCopyDestInfo) copyDestInfo = nullptr;
  decltype(&::cupsGetDestMediaDefault) getDestMediaDefault = nullptr;
  decltype(&::cupsFreeDestInfo) freeDestInfo = nullptr;
  // For the list of queues only; a library without it lists nothing.
  decltype(&::cupsGetDests) getDests = nullptr;

  CupsLibrary() = default;
  CupsLibrary(const CupsLibrary&) = delete;
  CupsLibrary& operator=(const CupsLibrary&) = delete;
  // The library itself stays (RTLD_NODELETE): it leaves thread-exit handlers behind.
  ~CupsLibrary() {
    if (handle) ::dlclose(handle);
  }
};

namespace {

// Null with the reason in problem when the library or one of its functions is missing.
std::unique_ptr<CupsLibrary> openCups(const std::string& name, std::string& problem) {
  auto cups = std::make_unique<CupsLibrary>();
  const LibraryNeeded needed{
      .what = "CUPS", .purpose = "to print to a CUPS queue", .package = "libcups2", .sonames = name};
  const LoadedLibrary loaded = loadLibrary(needed);
  if (!loaded.handle) {
    problem = "CUPS cannot be used: " + loaded.problem;
    return nullptr;
  }
  cups->handle = loaded.handle;
  std::string missing;
  bindFunction(loaded, cups->getNamedDest, "cupsGetNamedDest", missing);
  bindFunction(loaded, cups->getOption, "cupsGetOption", missing);
  bindFunction(loaded, cups->freeDests, "cupsFreeDests", missing);
  bindFunction(loaded, cups->lastErrorString, "cupsLastErrorString", missing);
  bindFunction(loaded, cups->createJob, "cupsCreateJob", missing);
  bindFunction(loaded, cups->startDocument, "cupsStartDocument", missing);
  bindFunction(loaded, cups->writeRequestData, "cupsWriteRequestData", missing);
  bindFunction(loaded, cups->finishDocument, "cupsFinishDocument", missing);
  bindFunction(loaded, cups->cancelJob2, "cupsCancelJob2", missing);
  if (!missing.empty()) {
    problem = "CUPS cannot be used: " + tooOldLibrary(loaded, needed, missing);
    return nullptr;
  }
  std::string optional;
  bindFunction(loaded, cups->copyDestInfo, "cupsCopyDestInfo", optional);
  bindFunction(loaded, cups->getDestMediaDefault, "cupsGetDestMediaDefault", optional);
  bindFunction(loaded, cups->freeDestInfo, "cupsFreeDestInfo", optional);
  bindFunction(loaded, cups->getDests, "cupsGetDests", optional);
  return cups;
}

// The queue's default media (media-default) when it is one of our papers, else the system's.
PaperSize queuePaper(const CupsLibrary& cups, cups_dest_t& dest) {
  std::optional<PaperSize> paper;
  if (cups.copyDestInfo && cups.getDestMediaDefault && cups.freeDestInfo) {
    if (cups_dinfo_t* info = cups.copyDestInfo(CUPS_HTTP_DEFAULT, &dest)) {
      cups_size_t size{};
      if (cups.getDestMediaDefault(CUPS_HTTP_DEFAULT, &dest, info, 0, &size)) paper = paperOfMedia(size.media);
      cups.freeDestInfo(info);
    }
  }
  return paper ? *paper : systemPaper();
}

// A state reason is a keyword with an optional -report, -warning or -error suffix.
bool hasReason(std::string_view reasons, std::string_view keyword) {
  while (!reasons.empty()) {
    std::size_t comma = reasons.find(',');
    std::string_view reason = reasons.substr(0, comma);
    if (reason.starts_with(keyword)) {
      std::string_view rest = reason.substr(keyword.size());
      if (rest.empty() || rest == "-report" || rest == "-warning" || rest == "-error") return true;
    }
    reasons = comma == std::string_view::npos ? std::string_view{} : reasons.substr(comma + 1);
  }
  return false;
}

std::string withoutReason(std::string_view reasons, std::string_view keyword) {
  std::string rest;
  while (!reasons.empty()) {
    std::size_t comma = reasons.find(',');
    std::string_view reason = reasons.substr(0, comma);
    if (!hasReason(reason, keyword)) rest.append(rest.empty() ? "" : ",").append(reason);
    reasons = comma == std::string_view::npos ? std::string_view{} : reasons.substr(comma + 1);
  }
  return rest;
}

constexpr std::chrono::milliseconds kConnectingPause{250};

std::string_view option(const CupsLibrary& cups, const cups_dest_t& dest, const char* name) {
  const char* value = cups.getOption(name, dest.num_options, dest.options);
  return value ? std::string_view(value) : std::string_view{};
}

// IPP names must be UTF-8 and the scheduler refuses a job whose title is not; the database's
// names are in the DOS code page, so anything outside printable ASCII is shown as '?'.
std::string jobTitle(std::string_view title) {
  std::string text;
  for (char c : title) {
    auto byte = static_cast<unsigned char>(c);
    text += byte >= 32 && byte < 127 ? c : '?';
  }
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "Merlix worksheet";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Why a destination cannot take a job, in the words of the message under the printer's.
std::string_view stateText(std::string_view state, std::string_view accepting, std::string_view reasons) {
  if (hasReason(reasons, "media-empty") || hasReason(reasons, "media-needed")) return "is out of paper";
  if (state == "5") return "is stopped";
  if (accepting == "false") return "is not accepting jobs";
  if (hasReason(reasons, "connecting-to-device")) return "cannot reach the printer";
  return "is offline";
}

std::string lastCupsError(const CupsLibrary& cups) {
  const char* text = cups.lastErrorString();
  return text ? text : "unknown error";
}

struct DestFree {
  decltype(&::cupsFreeDests) freeDests;
  void operator()(cups_dest_t* dest) const { freeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFree>;

Dest namedDest(const CupsLibrary& cups, const char* name) {
  return Dest(cups.getNamedDest(CUPS_HTTP_DEFAULT, name, nullptr), DestFree{cups.freeDests});
}

}  // namespace

int cupsStateError(std::string_view printerState, std::string_view acceptingJobs, std::string_view stateReasons) {
  if (hasReason(stateReasons, "media-empty") || hasReason(stateReasons, "media-needed")) return kOutOfPaper;
  if (acceptingJobs == "false") return kDeviceTimeout;
  if (printerState == "5") return kDeviceTimeout;  // IPP_PSTATE_STOPPED
  for (std::string_view offline : {"offline", "shutdown", "connecting-to-device", "timed-out"}) {
    if (hasReason(stateReasons, offline)) return kDeviceTimeout;
  }
  return 0;
}

PrintFormat cupsJobFormat(PrintFormat asked, std::string_view makeAndModel) {
  if (asked != PrintFormat::Automatic) return asked;
  const bool raw = makeAndModel.empty() || sameIgnoringCase(makeAndModel, kRawQueueModel);
  return raw ? PrintFormat::Raw : PrintFormat::Pdf;
}

std::string cupsDefaultDestination() {
  std::string problem;
  std::unique_ptr<CupsLibrary> cups = openCups(kCupsLibrary, problem);
  if (!cups) return {};
  Dest dest = namedDest(*cups, nullptr);
  return dest && dest->name ? std::string(dest->name) : std::string();
}

std::vector<std::string> cupsDestinationNames() {
  std::string problem;
  std::unique_ptr<CupsLibrary> cups = openCups(kCupsLibrary, problem);
  if (!cups) return {};
  if (!cups->getDests) return {};
  cups_dest_t* dests = nullptr;
  const int count = cups->getDests(&dests);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i)
    if (dests[i].name && !dests[i].instance) names.emplace_back(dests[i].name);
  cups->freeDests(count, dests);
  return names;
}

std::string cupsLibraryProblem() {
  std::string problem;
  openCups(kCupsLibrary, problem);
  return problem;
}

CupsPrinter::CupsPrinter(std::string queue, std::string library, PrintFormat format, ConnectingWait wait)
    : queue_(std::move(queue)), library_(std::move(library)), format_(format), wait_(std::move(wait)) {}

CupsPrinter::~CupsPrinter() = default;

void CupsPrinter::startJob(std::string_view title) {
  pending_ = false;
  job_.clear();
  sheets_.clear();
  if (!cups_) {
    std::string problem;
    cups_ = openCups(library_, problem);
    if (!cups_) fail(kDeviceTimeout, problem);
  }
  const CupsLibrary& cups = *cups_;
  // A backend reports connecting-to-device for a moment at the start of every job, so right
  // after the previous worksheet it is waited out briefly; a printer that stays unreachable
  // keeps it and counts as not on.
  for (int look = 1;; ++look) {
    Dest dest = namedDest(cups, queue_.empty() ? nullptr : queue_.c_str());
    if (!dest) {
      fail(kDeviceTimeout, queue_.empty() ? "CUPS has no default printer: " + lastCupsError(cups)
                                          : "CUPS queue " + queue_ + " not found: " + lastCupsError(cups));
    }
    destination_ = dest->name;
    std::string state(option(cups, *dest, "printer-state"));
    std::string accepting(option(cups, *dest, "printer-is-accepting-jobs"));
    std::string reasons(option(cups, *dest, "printer-state-reasons"));
    int number = cupsStateError(state, accepting, reasons);
    if (number == 0) {
      pdf_ = cupsJobFormat(format_, option(cups, *dest, "printer-make-and-model")) == PrintFormat::Pdf;
      if (pdf_) paper_ = queuePaper(cups, *dest);
      break;
    }
    bool connecting = number == kDeviceTimeout && hasReason(reasons, "connecting-to-device") &&
                      cupsStateError(state, accepting, withoutReason(reasons, "connecting-to-device")) == 0;
    if (!connecting || look >= wait_.looks) {
      fail(number, "CUPS queue " + destination_ + " " + std::string(stateText(state, accepting, reasons)));
    }
    if (wait_.pause) {
      wait_.pause();
    } else {
      std::this_thread::sleep_for(kConnectingPause);
    }
  }
  title_ = jobTitle(title);
  documentTitle_ = title;
  pending_ = true;
}

void CupsPrinter::write(std::string_view bytes, std::size_t& done) {
  // Bytes outside a started job would never be sent.
  if (!pending_) fail(kDeviceFault, "printer output outside a job");
  if (!pdf_) job_.append(bytes.substr(done));
  done = bytes.size();
}

void CupsPrinter::jobSheets(std::span<const PrintedPage> sheets) { sheets_.assign(sheets.begin(), sheets.end()); }

void CupsPrinter::finishJob() {
  if (!pending_) return;
  if (pdf_ && job_.empty()) {
    // Made once: a retry sends the same document.
    if (sheets_.empty()) fail(kDeviceFault, "CUPS queue " + destination_ + " prints PDF, and the job has no sheets");
    job_ = pdfDocument(sheets_, documentTitle_, paper_);
  }
  const CupsLibrary& cups = *cups_;  // a pending job was started with the library loaded
  const char* name = destination_.c_str();
  int id = cups.createJob(CUPS_HTTP_DEFAULT, name, title_.c_str(), 0, nullptr);
  if (id == 0) fail(kDeviceTimeout, "CUPS queue " + destination_ + " refused the job: " + lastCupsError(cups));
  bool started = cups.startDocument(CUPS_HTTP_DEFAULT, name, id, title_.c_str(),
                                    pdf_ ? CUPS_FORMAT_PDF : CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE;
  bool written = started;
  for (std::size_t at = 0; written && at < job_.size(); at += 65536) {
    std::size_t size = std::min<std::size_t>(65536, job_.size() - at);
    written = cups.writeRequestData(CUPS_HTTP_DEFAULT, job_.data() + at, size) == HTTP_STATUS_CONTINUE;
  }
  // A started document is always finished, even after a failed write, to read the answer and
  // leave the connection usable for the cancel.
  bool accepted = started && cups.finishDocument(CUPS_HTTP_DEFAULT, name) <= IPP_STATUS_OK_CONFLICTING && written;
  if (!accepted) {
    std::string detail = "CUPS queue " + destination_ + " did not take the job: " + lastCupsError(cups);
    cups.cancelJob2(CUPS_HTTP_DEFAULT, name, id, 0);
    fail(kDeviceTimeout, detail);
  }
  pending_ = false;
  job_.clear();
  sheets_.clear();
}

}  // namespace merlix
