// The one handler of the ending signals serves the live output, the live temporary and the
// spool together: letting one go never takes the handler from the others.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/linux/live_output.h"
#include "platform/linux/live_temporary.h"
#include "platform/side_thread.h"
#include "support/temp_dir.h"

namespace merlix {
namespace {

// Runs body in a child that ends by SIGTERM; true when it did.
template <class Body>
bool endsBySigterm(Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    body();
    ::raise(SIGTERM);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
}

TEST(EndingSignals, OneCleanupLetGoLeavesTheOthersInPlace) {
  merlix::testing::TempDir dir;
  const std::string output = dir.dir() + "out.txt";
  const std::string temporary = dir.dir() + "t.tmp";
  struct Case {
    const char* name;
    bool releaseOutput;  // else the temporary is let go
  };
  for (const Case& c : {Case{"the temporary let go", false}, Case{"the output let go", true}}) {
    SCOPED_TRACE(c.name);
    std::ofstream(output) << std::string(100, 'x');
    std::ofstream(temporary) << "half";
    EXPECT_TRUE(endsBySigterm([&] {
      const int fd = ::open(output.c_str(), O_WRONLY);
      const int directory = ::open(dir.dir().c_str(), O_RDONLY | O_DIRECTORY);
      armOutput(fd, 40);
      armTemporary(directory, "t.tmp");
      if (c.releaseOutput) {
        releaseOutput(fd);
      } else {
        releaseTemporary();
      }
    }));
    EXPECT_EQ(std::filesystem::file_size(output), c.releaseOutput ? 100u : 40u);
    EXPECT_EQ(std::filesystem::exists(temporary), !c.releaseOutput);
  }
}

}  // namespace
}  // namespace merlix

namespace merlix {
namespace {

// A thread working on the side of a run never takes an ending signal: the handler must run on
// the thread whose changes it reads.
TEST(EndingSignals, ASideThreadKeepsTheEndingSignalsOff) {
  sigset_t mask;
  std::thread side = startSideThread([&mask] { ::pthread_sigmask(SIG_BLOCK, nullptr, &mask); });
  side.join();
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) EXPECT_EQ(sigismember(&mask, sig), 1) << sig;
  sigset_t own;
  ::pthread_sigmask(SIG_BLOCK, nullptr, &own);
  EXPECT_EQ(sigismember(&own, SIGINT), 0);
}

}  // namespace
}  // namespace merlix

namespace merlix {
namespace {

void returnsAtOnce(int) {}

// The end of a child that holds 100 bytes of output as 40 whole ones, then meets sig with the
// disposition `before` in place from its start.
struct ChildEnd {
  int status = -1;  // the exit status, or 128 + the signal that ended it; 0: it went on
  std::uintmax_t outputSize = 0;
};

ChildEnd singleOutputMeets(int sig, void (*before)(int)) {
  merlix::testing::TempDir dir;
  const std::string output = dir.dir() + "out.txt";
  std::ofstream(output) << std::string(100, 'x');
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(sig, before);
    const int fd = ::open(output.c_str(), O_WRONLY);
    armOutput(fd, 40);
    ::raise(sig);
    releaseOutput(fd);
    ::_exit(0);
  }
  int raw = 0;
  ::waitpid(child, &raw, 0);
  ChildEnd end;
  end.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
  end.outputSize = std::filesystem::file_size(output);
  return end;
}

class EndingSignal : public ::testing::TestWithParam<int> {};

// A handled signal that has cut the output back ends the process with 128 + n, even when the
// handler it found does not end it.
TEST_P(EndingSignal, ACutBackAlwaysEndsTheProcess) {
  for (void (*before)(int) : {SIG_DFL, &returnsAtOnce}) {
    const ChildEnd end = singleOutputMeets(GetParam(), before);
    EXPECT_EQ(end.status, 128 + GetParam()) << (before == SIG_DFL ? "default" : "a handler that returns");
    EXPECT_EQ(end.outputSize, 40u);
  }
}

// A signal ignored from the start is no ending: the output is not touched and the work goes on.
TEST_P(EndingSignal, AnIgnoredSignalStaysIgnored) {
  const ChildEnd end = singleOutputMeets(GetParam(), SIG_IGN);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(end.outputSize, 100u);
}

INSTANTIATE_TEST_SUITE_P(Each, EndingSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT));

}  // namespace
}  // namespace merlix
