// The helper programs' runner (gsettings, the picture converter): what each
// ending gives, and that a program killed for overrunning is reaped, not
// left behind.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/wayland/ProgramRun.h"

namespace ollindra::wayland {
namespace {

using Outcome = ProgramRun::Outcome;

bool NoChildLeft() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

// Whether a process is gone or dead (a zombie awaiting a reaper that is not
// us), waiting a while for the kill to land.
bool Ended(const std::string& pid) {
  for (int i = 0; i < 200; ++i) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    if (close != std::string::npos && line.compare(close, 4, ") Z ") == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(ProgramRun, EachEndingIsToldAndNothingStaysBehind) {
  const struct {
    std::vector<std::string> argv;
    Outcome outcome;
    const char* output;  // checked when not null
  } cases[] = {
      {{"/bin/echo", "a b", "$HOME;"}, Outcome::Succeeded, "a b $HOME;\n"},  // no shell reads the arguments
      {{"true"}, Outcome::Succeeded, ""},                                     // found on PATH
      {{"/bin/false"}, Outcome::Failed, nullptr},
      {{"/bin/sh", "-c", "kill -TERM $$"}, Outcome::Failed, nullptr},
      {{"/bin/sh", "-c", "cat; echo $?"}, Outcome::Succeeded, "0\n"},  // stdin is empty, not the caller's
      {{"/bin/sh", "-c", "echo no >&2"}, Outcome::Succeeded, ""},
      {{"/bin/sh", "-c", "head -c 5000 /dev/zero"}, Outcome::TooMuch, nullptr},
      {{"yes"}, Outcome::TooMuch, nullptr},
      {{"/bin/sh", "-c", "exec sleep 5"}, Outcome::TooLong, nullptr},
      {{"/bin/sh", "-c", "exec >/dev/null; sleep 5"}, Outcome::TooLong, nullptr},  // its output closed, still running
      {{"ollindra-no-such-program"}, Outcome::NotStarted, nullptr},
      {{"/nowhere/program"}, Outcome::NotStarted, nullptr},
      {{""}, Outcome::NotStarted, nullptr},
      {{}, Outcome::NotStarted, nullptr},
  };
  for (const auto& c : cases) {
    const std::string name = c.argv.empty() ? "(no argv)" : c.argv.back();
    // Short for the programs that hang; ample for the rest, on a loaded
    // machine too.
    const ProgramRun run = RunProgram(c.argv, c.outcome == Outcome::TooLong ? 300 : 10000, 4096);
    EXPECT_EQ(run.outcome, c.outcome) << name;
    if (c.output) {
      EXPECT_EQ(run.output, c.output) << name;
    }
    EXPECT_TRUE(NoChildLeft()) << name;
  }
  // What the killed program started was killed with it.
  const ProgramRun started = RunProgram({"/bin/sh", "-c", "sleep 5 & echo $!"}, 2000, 4096);
  ASSERT_FALSE(started.output.empty());
  EXPECT_EQ(started.outcome, Outcome::TooLong);
  EXPECT_TRUE(Ended(started.output.substr(0, started.output.size() - 1))) << started.output;
}

}  // namespace
}  // namespace ollindra::wayland
