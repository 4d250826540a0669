#include "platform/linux/cups_printer.h"

#include <cups/cups.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/error.h"

namespace merlix {
namespace {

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
    if (!hasReason(reason, keyword)) rest += (rest.empty() ? "" : ",") + std::string(reason);
    reasons = comma == std::string_view::npos ? std::string_view{} : reasons.substr(comma + 1);
  }
  return rest;
}

constexpr int kConnectingLooks = 16;
constexpr std::chrono::milliseconds kConnectingPause{250};

std::string_view option(const cups_dest_t& dest, const char* name) {
  const char* value = cupsGetOption(name, dest.num_options, dest.options);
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

std::string lastCupsError() {
  const char* text = cupsLastErrorString();
  return text ? text : "unknown error";
}

struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};

}  // namespace

int cupsStateError(std::string_view printerState, std::string_view acceptingJobs,
                   std::string_view stateReasons) {
  if (hasReason(stateReasons, "media-empty") || hasReason(stateReasons, "media-needed")) return kOutOfPaper;
  if (acceptingJobs == "false") return kDeviceTimeout;
  if (printerState == "5") return kDeviceTimeout;  // IPP_PSTATE_STOPPED
  for (std::string_view offline : {"offline", "shutdown", "connecting-to-device", "timed-out"}) {
    if (hasReason(stateReasons, offline)) return kDeviceTimeout;
  }
  return 0;
}

std::string cupsDefaultDestination() {
  std::unique_ptr<cups_dest_t, DestFree> dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
  return dest && dest->name ? std::string(dest->name) : std::string();
}

CupsPrinter::CupsPrinter(std::string queue) : queue_(std::move(queue)) {}

void CupsPrinter::startJob(std::string_view title) {
  pending_ = false;
  job_.clear();
  // A backend reports connecting-to-device for a moment at the start of every job, so right
  // after the previous worksheet it is waited out briefly; a printer that stays unreachable
  // keeps it and counts as not on.
  for (int look = 1;; ++look) {
    std::unique_ptr<cups_dest_t, DestFree> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue_.empty() ? nullptr : queue_.c_str(), nullptr));
    if (!dest) {
      fail(kDeviceTimeout, queue_.empty() ? "CUPS has no default printer: " + lastCupsError()
                                          : "CUPS queue " + queue_ + " not found: " + lastCupsError());
    }
    destination_ = dest->name;
    std::string state(option(*dest, "printer-state"));
    std::string accepting(option(*dest, "printer-is-accepting-jobs"));
    std::string reasons(option(*dest, "printer-state-reasons"));
    int number = cupsStateError(state, accepting, reasons);
    if (number == 0) break;
    bool connecting = number == kDeviceTimeout && hasReason(reasons, "connecting-to-device") &&
                      cupsStateError(state, accepting, withoutReason(reasons, "connecting-to-device")) == 0;
    if (!connecting || look == kConnectingLooks) {
      fail(number, "CUPS queue " + destination_ + " " + std::string(stateText(state, accepting, reasons)));
    }
    std::this_thread::sleep_for(kConnectingPause);
  }
  title_ = jobTitle(title);
  pending_ = true;
}

void CupsPrinter::write(std::string_view bytes, std::size_t& done) {
  // Bytes outside a started job would never be sent.
  if (!pending_) fail(kDeviceFault, "printer output outside a job");
  job_.append(bytes.substr(done));
  done = bytes.size();
}

void CupsPrinter::finishJob() {
  if (!pending_) return;
  const char* name = destination_.c_str();
  int id = cupsCreateJob(CUPS_HTTP_DEFAULT, name, title_.c_str(), 0, nullptr);
  if (id == 0) fail(kDeviceTimeout, "CUPS queue " + destination_ + " refused the job: " + lastCupsError());
  bool started = cupsStartDocument(CUPS_HTTP_DEFAULT, name, id, title_.c_str(), CUPS_FORMAT_RAW, 1) ==
                 HTTP_STATUS_CONTINUE;
  bool written = started;
  for (std::size_t at = 0; written && at < job_.size(); at += 65536) {
    std::size_t size = std::min<std::size_t>(65536, job_.size() - at);
    written = cupsWriteRequestData(CUPS_HTTP_DEFAULT, job_.data() + at, size) == HTTP_STATUS_CONTINUE;
  }
  // A started document is always finished, even after a failed write, to read the answer and
  // leave the connection usable for the cancel.
  bool accepted = started && cupsFinishDocument(CUPS_HTTP_DEFAULT, name) <= IPP_STATUS_OK_CONFLICTING && written;
  if (!accepted) {
    std::string detail = "CUPS queue " + destination_ + " did not take the job: " + lastCupsError();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name, id, 0);
    fail(kDeviceTimeout, detail);
  }
  pending_ = false;
  job_.clear();
}

}  // namespace merlix
