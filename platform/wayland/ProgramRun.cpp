/*
 * Starts a program with its stdout on a pipe, gathers what it writes and reaps it, all against one
 * deadline. Reading comes first and ends at end of file, at the size limit or when time is up;
 * only after end of file is the exit awaited. A child not reaped by then is killed with its
 * process group. The result starts as NotStarted, which the early returns rely on.
 */
#include "platform/wayland/ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

extern char** environ;

namespace ollindra::wayland {

ProgramRun RunProgram(const std::vector<std::string>& argv, int timeoutMs, std::size_t mostOutput) {
  ProgramRun run;
  if (argv.empty() || argv[0].empty()) return run;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int out[2];
  // Close-on-exec keeps both ends out of the child; the dup2 below makes a copy on descriptor 1
  // that stays open.
  if (pipe2(out, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // A group of its own, so that a kill reaches whatever it started too.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // While this end stayed open here, the read would never see end of file.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return run;
  }
  using Clock = std::chrono::steady_clock;
  // A steady clock, so that setting the system time neither stretches nor cuts the wait.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const auto msLeft = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  };
  bool complete = false;
  while (msLeft() > 0) {
    pollfd p{out[0], POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(msLeft()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char chunk[4096];
    const ssize_t got = read(out[0], chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      complete = got == 0;
      break;
    }
    run.output.append(chunk, static_cast<std::size_t>(got));
    // The output can pass the limit by one chunk at most: with 65536 allowed, up to 69632 bytes
    // are held.
    if (run.output.size() > mostOutput) break;
  }
  close(out[0]);
  const bool tooMuch = run.output.size() > mostOutput;
  // Its output ended: it has exited, or is about to; it gets what is left
  // of the time.
  int status = 0;
  pid_t ended = 0;
  // Polled every 2 ms, since waitpid has no timeout of its own.
  while (complete) {
    ended = waitpid(pid, &status, WNOHANG);
    if (ended < 0 && errno == EINTR) continue;
    if (ended != 0 || msLeft() <= 0) break;
    timespec pause{0, 2 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  if (ended != pid) {
    // The group's id is the child's pid, as it was started with group 0; the minus sign addresses
    // the whole group. The blocking wait after it is short because SIGKILL cannot be ignored.
    kill(-pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.outcome = tooMuch ? ProgramRun::Outcome::TooMuch : ProgramRun::Outcome::TooLong;
    return run;
  }
  run.outcome = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ProgramRun::Outcome::Succeeded
                                                              : ProgramRun::Outcome::Failed;
  return run;
}

}  // namespace ollindra::wayland
