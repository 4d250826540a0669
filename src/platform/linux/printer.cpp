// Which printer a --printer destination names.
#include "platform/printer.h"

#include <sys/stat.h>

#include "platform/error.h"
#include "platform/linux/cups_printer.h"
#include "platform/linux/device_printer.h"

namespace merlix {
namespace {

// The system's default printer or a CUPS queue: no path of this machine is written.
bool namesQueue(const std::string& destination) {
  return destination.empty() || destination == "cups" || destination.starts_with("cups:");
}

bool isCharacterDevice(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

// The system's printer, found when a worksheet starts rather than when the program starts, so
// that start-up never waits on CUPS and a printer plugged in later is found on the retry.
class DefaultPrinter : public Printer {
 public:
  explicit DefaultPrinter(PrintFormat format) : format_(format) {}
  void startJob(std::string_view title) override {
    if (!printer_) {
      printer_ = find();
      printer_->protect(guard_);
    }
    printer_->startJob(title);
  }
  void write(std::string_view bytes, std::size_t& done) override { found().write(bytes, done); }
  void jobSheets(std::span<const PrintedPage> sheets) override {
    if (printer_) printer_->jobSheets(sheets);
  }
  void finishJob() override { found().finishJob(); }
  void abandonJobInSeries() noexcept override {
    if (printer_) printer_->abandonJobInSeries();
  }
  void abandonJob() noexcept override {
    if (printer_) printer_->abandonJob();
  }
  void finishJobInSeries() override { found().finishJobInSeries(); }
  void endSeries() override {
    if (printer_) printer_->endSeries();
  }
  // Until it is found the printer may be a queue that prints the sheets.
  bool wantsSheets() const override { return !printer_ || printer_->wantsSheets(); }
  void protect(const ProtectedFiles& guard) override {
    guard_ = guard;
    if (printer_) printer_->protect(guard);
  }
  std::string destinationName() const override { return printer_ ? printer_->destinationName() : std::string(); }

 private:
  std::unique_ptr<Printer> find() const {
    if (std::string queue = cupsDefaultDestination(); !queue.empty())
      return std::make_unique<CupsPrinter>(queue, kCupsLibrary, format_);
    for (const char* device : {"/dev/usb/lp0", "/dev/lp0"}) {
      if (isCharacterDevice(device)) return std::make_unique<DevicePrinter>(device, systemDeviceCalls());
    }
    std::string cups = cupsLibraryProblem();
    if (cups.empty()) cups = "CUPS has no default printer";
    fail(kDeviceTimeout, "no printer found: " + cups + " and there is no /dev/usb/lp0 or /dev/lp0");
  }

  Printer& found() {
    if (!printer_) fail(kDeviceTimeout, "no printer");
    return *printer_;
  }

  PrintFormat format_;
  ProtectedFiles guard_;
  std::unique_ptr<Printer> printer_;
};

}  // namespace

std::optional<std::string> printerFilePath(const std::string& destination) {
  if (namesQueue(destination)) return std::nullopt;
  return destination;
}

std::string defaultPrinterDestination() {
  if (std::string queue = cupsDefaultDestination(); !queue.empty()) return "cups:" + queue;
  for (const char* device : {"/dev/usb/lp0", "/dev/lp0"})
    if (isCharacterDevice(device)) return device;
  return {};
}

std::vector<std::string> printerQueues() {
  std::vector<std::string> queues;
  for (const std::string& name : cupsDestinationNames()) queues.push_back("cups:" + name);
  return queues;
}

std::unique_ptr<Printer> openPrinter(const std::string& destination, PrintFormat format) {
  if (destination.empty()) return std::make_unique<DefaultPrinter>(format);
  if (destination == "cups") return std::make_unique<CupsPrinter>(std::string(), kCupsLibrary, format);
  if (destination.starts_with("cups:"))
    return std::make_unique<CupsPrinter>(destination.substr(5), kCupsLibrary, format);
  // What the path is, a device or a file, is told by the file once opened. A printer device
  // that is unplugged has no node in /dev: it is a printer that is not on, never a plain file
  // to be created there.
  return std::make_unique<DevicePrinter>(destination, systemDeviceCalls(), !destination.starts_with("/dev/"));
}

}  // namespace merlix
