// A helper program run the careful way: its argument list fixed by the
// caller (no shell, so nothing in an argument is ever interpreted), its
// input and its complaints /dev/null, its output read for a bounded time and
// up to a bounded size. A program that overruns either is killed with what
// it started and reaped: nothing it does can hold the caller for longer, or
// stay behind.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ollindra::wayland {

struct ProgramRun {
  enum class Outcome {
    Succeeded,   // ran and exited with 0
    Failed,      // exited otherwise, or was killed by a signal of its own
    NotStarted,  // not found on PATH, or could not be started
    TooLong,     // overran the time limit: killed
    TooMuch,     // wrote more than allowed: killed
  };
  Outcome outcome = Outcome::NotStarted;
  std::string output;  // what it wrote, complete only when it succeeded
};

// Runs argv[0] (looked up on PATH) with these arguments and the program's
// environment, for at most timeoutMs; its output beyond mostOutput bytes is
// too much.
ProgramRun RunProgram(const std::vector<std::string>& argv, int timeoutMs, std::size_t mostOutput);

}  // namespace ollindra::wayland
