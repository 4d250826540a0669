/*
 * Runs a CUPS scheduler of the tests' own, with its configuration, spool, logs and socket under
 * one temporary directory. startPrivateCupsd lays out that directory, points the CUPS library and
 * later child processes at the socket, starts cupsd and waits until it answers. The queue
 * functions then add printers whose device is the capture backend, and the job functions ask the
 * scheduler about their progress. stopPrivateCupsd ends the process before it lets go of the
 * directory. The server setting belongs to the whole process environment, so the queries that take
 * only a queue name rely on a scheduler started before.
 */
#include "support/private_cupsd.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace merlix {
namespace {

namespace fs = std::filesystem;

// Looks in fixed directories and not in PATH, so the system programs in sbin are found for
// ordinary users too. An empty result means none is executable.
std::string findProgram(const std::string& name) {
  for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
    std::string path = std::string(dir) + "/" + name;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// The temporary stream closes at the end of the statement, so the file is complete before the
// scheduler is started.
void writeText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// Starts program with arguments, its output appended to logPath; the child dies with us.
pid_t spawn(const std::string& program, const std::vector<std::string>& arguments, const std::string& logPath) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // argv points into the strings of words, so words must not change from here on. Both are built
  // before the fork, which leaves the child little to do but system calls.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    int none = ::open("/dev/null", O_RDONLY);
    if (log >= 0) {
      ::dup2(log, 1);
      ::dup2(log, 2);
    }
    if (none >= 0) ::dup2(none, 0);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  // A program that cannot be executed still gives a pid here; its child exits with 127. Only a
  // failed fork gives -1.
  return pid;
}

bool schedulerAnswers() {
  cups_dest_t* dests = nullptr;
  int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  cupsFreeDests(count, dests);
  // A scheduler without queues reports "not found", which still shows that it is up; a new one has
  // none.
  return cupsLastError() <= IPP_STATUS_OK_CONFLICTING || cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
}

// Moves the scheduler's working directories below root, so it needs no rights to the system's.
// Only DataDir stays the installed one.
std::string configuration(const fs::path& root, bool asRoot) {
  std::ostringstream files;
  files << "ServerRoot " << (root / "conf").string() << "\n"
        << "CacheDir " << (root / "cache").string() << "\n"
        << "StateDir " << (root / "state").string() << "\n"
        << "RequestRoot " << (root / "spool").string() << "\n"
        << "ServerBin " << (root / "bin").string() << "\n"
        << "TempDir " << (root / "tmp").string() << "\n"
        << "AccessLog " << (root / "log/access_log").string() << "\n"
        << "ErrorLog " << (root / "log/error_log").string() << "\n"
        << "PageLog " << (root / "log/page_log").string() << "\n"
        << "DataDir /usr/share/cups\n"
        << "FileDevice No\n";
  if (asRoot) {
    files << "SystemGroup root\n";
  } else {
    // Not root: the scheduler runs everything as the current user.
    const passwd* user = ::getpwuid(::getuid());
    const group* grp = ::getgrgid(::getgid());
    if (user) files << "User " << user->pw_name << "\n";
    if (grp) files << "Group " << grp->gr_name << "\nSystemGroup " << grp->gr_name << "\n";
  }
  return files.str();
}

// The scheduler listens on a unix socket in its directory, and a socket path has room for
// about a hundred bytes only: under a TMPDIR too long for that the directory goes to /tmp.
fs::path directoryParent() {
  const fs::path root = testing::temporaryRoot();
  const std::size_t length = (root / "merlix-cupsd-XXXXXX/cups.sock").string().size();
  // The strict comparison leaves one byte for the terminating zero: with Linux's 108-byte
  // sun_path, 107 characters still fit.
  return length < sizeof(sockaddr_un{}.sun_path) ? root : fs::path("/tmp");
}

}  // namespace

// Problems are reported in failure rather than thrown where they are foreseen: no cupsd, no
// temporary directory, or no answer in time. The files must be in place before the spawn, since
// the scheduler reads them as it starts.
PrivateCupsd startPrivateCupsd() {
  PrivateCupsd cupsd;
  std::string cupsdProgram = findProgram("cupsd");
  if (cupsdProgram.empty()) {
    cupsd.failure = "cupsd is not installed (tools/ensure-packages.sh installs cups-daemon)";
    return cupsd;
  }
  try {
    cupsd.home.emplace("merlix-cupsd", directoryParent());
  } catch (const std::exception& error) {
    cupsd.failure = error.what();
    return cupsd;
  }
  const fs::path root = cupsd.home->path();
  cupsd.root = root.string();
  cupsd.socket = (root / "cups.sock").string();
  for (const char* dir :
       {"conf", "bin/backend", "bin/filter", "bin/daemon", "cache", "state", "spool", "tmp", "log", "out"}) {
    fs::create_directories(root / dir);
  }
  // The scheduler checks that the programs it runs and their folders are not writable by others.
  fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  for (const char* dir : {"bin", "bin/backend", "bin/filter", "bin/daemon", "conf"}) {
    fs::permissions(root / dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
  }
  // ServerBin points into this directory, so the scheduler looks here for its helper cups-exec.
  fs::create_symlink("/usr/lib/cups/daemon/cups-exec", root / "bin/daemon/cups-exec");
  fs::path backend = root / "bin/backend/capture";
  // CUPS picks a backend by the scheme of the device URI, so this file name is what makes
  // "capture:" addresses work.
  fs::copy_file(fs::path(MERLIX_SOURCE_DIR) / "tests/support/capture-backend", backend);
  // Owner-only: run as root, the scheduler then runs the backend as root too, which can write
  // into this directory.
  fs::permissions(backend, fs::perms::owner_all);
  // The chain of the sample LaserJet driver (addDriverQueue), PDF to raster to PCL, with
  // filters that pass everything through. The scheduler reads the conversion at its start.
  for (const char* filter : {"pdftoraster", "rastertohp"}) {
    const fs::path path = root / "bin/filter" / filter;
    fs::copy_file(fs::path(MERLIX_SOURCE_DIR) / "tests/support/passthrough-filter", path);
    // Filters run as the scheduler's unprivileged user.
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }
  writeText(root / "conf/merlix-tests.convs", "application/pdf application/vnd.cups-raster 66 pdftoraster\n");

  bool asRoot = ::getuid() == 0;
  writeText(root / "conf/cups-files.conf", configuration(root, asRoot));
  writeText(root / "conf/cupsd.conf",
            "Listen " + cupsd.socket +
                "\n"
                "LogLevel info\n"
                "Browsing No\n"
                "WebInterface No\n"
                "DefaultShared No\n"
                "DefaultAuthType None\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");

  ::setenv("CUPS_SERVER", cupsd.socket.c_str(), 1);
  // The variable reaches the tools started later, and this call directs the CUPS requests made
  // here. Both must come before schedulerAnswers, which would otherwise ask the system's
  // scheduler.
  cupsSetServer(cupsd.socket.c_str());
  // With -f cupsd stays in the foreground, so the pid returned is the scheduler's own and can be
  // waited for and signalled.
  cupsd.pid = spawn(cupsdProgram,
                    {"-f", "-c", (root / "conf/cupsd.conf").string(), "-s", (root / "conf/cups-files.conf").string()},
                    (root / "log/cupsd.out").string());
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (cupsd.pid > 0 && ::waitpid(cupsd.pid, &status, WNOHANG) == cupsd.pid) {
      // The process has been reaped and its number may be used again, so stopPrivateCupsd must not
      // signal it.
      cupsd.pid = -1;
      break;
    }
    if (fs::exists(cupsd.socket) && schedulerAnswers()) return cupsd;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The logs are read before the stop, which resets home and with it the hold on their directory.
  cupsd.failure = "cupsd did not start: " + readWholeFile((root / "log/cupsd.out").string()) + cupsdLog(cupsd);
  stopPrivateCupsd(cupsd);
  return cupsd;
}

// Also serves a scheduler that never ran or has already ended: without a positive pid only the
// server setting and the directory are given up.
void stopPrivateCupsd(PrivateCupsd& cupsd) {
  if (cupsd.pid > 0) {
    ::kill(cupsd.pid, SIGTERM);
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // waitpid gives 0 while the process still runs. After ten seconds it is killed, and the
    // blocking wait then reaps it, so no zombie stays behind.
    while (::waitpid(cupsd.pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(cupsd.pid, SIGKILL);
        ::waitpid(cupsd.pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    cupsd.pid = -1;
  }
  ::unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
  // Last, because a running scheduler would still be using the directory.
  cupsd.home.reset();
}

int runCupsTool(const PrivateCupsd& cupsd, const std::string& tool, const std::vector<std::string>& arguments) {
  std::string program = findProgram(tool);
  // The same number that spawn's child exits with when a program cannot be executed, so callers
  // see one code for both.
  if (program.empty()) return 127;
  return runProgram(program, arguments, cupsd.root + "/log/tools.out");
}

// Blocks until the program ends, with no time limit. Exit codes come back as they are; -1 means
// that it could not be started or waited for, or that a signal ended it.
int runProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& outputPath) {
  pid_t pid = spawn(program, arguments, outputPath);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string addCaptureQueue(const PrivateCupsd& cupsd, const std::string& queue) {
  std::string capture = cupsd.root + "/out/" + queue + ".bin";
  // The place of -E matters to lpadmin: after -p it enables the queue and lets it accept jobs,
  // while before it would ask for encryption.
  if (runCupsTool(cupsd, "lpadmin", {"-p", queue, "-v", "capture:" + capture, "-E"}) != 0) return {};
  return capture;
}

std::string addDriverQueue(const PrivateCupsd& cupsd, const std::string& queue, std::string& problem) {
  const fs::path root = cupsd.root;
  const fs::path ppdDir = root / "ppd";
  const fs::path ppd = ppdDir / "laserjet.ppd";
  // The driver is compiled once for each scheduler directory, and later queues use the same file.
  if (!fs::exists(ppd)) {
    const std::string ppdc = findProgram("ppdc");
    if (ppdc.empty()) {
      problem = "ppdc is not installed (tools/ensure-packages.sh installs cups-ppdc)";
      return {};
    }
    fs::create_directories(ppdDir);
    // An exit code of 0 is not enough: the sample file describes several drivers, and the one
    // needed must have been written.
    if (runProgram(ppdc, {"-d", ppdDir.string(), "/usr/share/cups/drv/sample.drv"}, (root / "log/ppdc.out").string()) !=
            0 ||
        !fs::exists(ppd)) {
      problem = "ppdc could not compile the sample drivers: " + readWholeFile((root / "log/ppdc.out").string());
      return {};
    }
  }
  std::string capture = cupsd.root + "/out/" + queue + ".bin";
  if (runCupsTool(cupsd, "lpadmin", {"-p", queue, "-v", "capture:" + capture, "-P", ppd.string(), "-E"}) != 0) {
    // tools.out gathers the output of earlier tools as well, so the message may begin with theirs.
    problem = "lpadmin could not add the driver queue: " + readWholeFile(cupsd.root + "/log/tools.out");
    return {};
  }
  return capture;
}

bool setStateReasons(const std::string& queue, const std::vector<std::string>& reasons) {
  char uri[HTTP_MAX_URI];
  // Assembling the URI through the library encodes characters of the queue name that a URI cannot
  // hold. The request still travels to the server set before, whatever host is named here.
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", queue.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  std::vector<const char*> values;
  values.reserve(reasons.size());
  // The pointers lead into reasons, which outlives their use below.
  for (const std::string& reason : reasons) values.push_back(reason.c_str());
  ippAddStrings(request, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons", static_cast<int>(values.size()),
                nullptr, values.data());
  // cupsDoRequest frees the request itself, so only the response is deleted here.
  ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
  return cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
}

// Held jobs count as active, so a queue with one stays busy until the timeout. A timeout of zero
// gives false without asking.
bool waitForQueueIdle(const std::string& queue, std::chrono::seconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    cups_job_t* jobs = nullptr;
    int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(count, jobs);
    // A query that failed must not pass for an empty queue, so the last status has to be good as
    // well.
    if (count == 0 && cupsLastError() <= IPP_STATUS_OK_CONFLICTING) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

int completedJobs(const std::string& queue) {
  cups_job_t* jobs = nullptr;
  int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_COMPLETED);
  int completed = 0;
  // CUPS lists cancelled and aborted jobs among the completed ones. Of three finished jobs with
  // one cancelled, this counts 2.
  for (int i = 0; i < count; ++i) completed += jobs[i].state == IPP_JSTATE_COMPLETED;
  cupsFreeJobs(count, jobs);
  return completed;
}

std::string cupsdLog(const PrivateCupsd& cupsd) { return readWholeFile(cupsd.root + "/log/error_log"); }

// A file that cannot be opened reads as empty, so failure messages can quote a log that was never
// made.
std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace merlix
