#pragma once
// A CUPS scheduler of the tests' own: its configuration, spool and logs in a temporary
// directory, listening only on a unix socket there, with the capture backend installed. While
// it runs, libcups and the CUPS command-line tools of this process talk to it alone.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace merlix {

struct PrivateCupsd {
  std::optional<testing::TempDir> home;  // holds everything; removed with the object
  std::string root;                      // home's path
  std::string socket;                    // the scheduler's unix socket
  pid_t pid = -1;
  std::string failure;  // why it could not be started; empty when it runs
};

// Starts the scheduler and points CUPS_SERVER at it. On failure, failure says why (and nothing
// is left running).
PrivateCupsd startPrivateCupsd();

// Stops the scheduler, removes its directory and points libcups back at the default server.
void stopPrivateCupsd(PrivateCupsd& cupsd);

// Runs a CUPS tool (lpadmin, cupsaccept, ...) with the arguments; returns its exit status.
// Its output goes to the scheduler's log directory.
int runCupsTool(const PrivateCupsd& cupsd, const std::string& tool, const std::vector<std::string>& arguments);

// Runs a program with the arguments, its standard input empty and its output appended to
// outputPath; returns its exit status (-1 when it did not exit normally).
int runProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& outputPath);

// Adds an accepting, enabled raw queue whose jobs are appended to the file returned.
std::string addCaptureQueue(const PrivateCupsd& cupsd, const std::string& queue);

// Adds an accepting, enabled queue with a driver, the HP LaserJet driver of the CUPS sample
// drivers (compiled with ppdc), whose jobs are appended to the file returned. The driver's
// filters are pass-through stand-ins, so the file receives each job's document as sent; empty
// when the queue cannot be made (why is in problem).
std::string addDriverQueue(const PrivateCupsd& cupsd, const std::string& queue, std::string& problem);

// Replaces the queue's printer-state-reasons (for example "media-empty-error", or "none").
bool setStateReasons(const std::string& queue, const std::vector<std::string>& reasons);

// Waits until the queue has no job left to print; false on timeout.
bool waitForQueueIdle(const std::string& queue, std::chrono::seconds timeout = std::chrono::seconds(20));

// The number of jobs CUPS has completed on the queue.
int completedJobs(const std::string& queue);

// The scheduler's error log, for failure messages.
std::string cupsdLog(const PrivateCupsd& cupsd);

std::string readWholeFile(const std::string& path);

}  // namespace merlix
