// ollindra-lab: a command-line workbench over the engine and the simulated
// desktop. Every command prints plain decimal records, one per line, or writes
// a PNG, so its output can be diffed, plotted or looked at.
//
// Adding a command: write app/lab/Cmd<Name>.cpp with a function of the
// CommandFn shape and register it at namespace scope with
//   OLLINDRA_LAB_COMMAND(Name, {"name", "usage line", &RunName});
// Nothing else needs an edit; the lab library is linked as objects, so every
// registration runs.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace ollindra::lab {

// Exit codes of every command.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // the command ran but could not finish (e.g. a file not written)
constexpr int kExitUsage = 2;    // bad command line

// The words after the command's name, in order.
using CommandFn = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

struct Command {
  const char* name;      // the first word of the command line
  const char* synopsis;  // the rest of its usage line, e.g. "--screen WxH --size S"
  CommandFn run;
};

// Adds a command to the table; returns true so it can initialise a static.
bool RegisterCommand(const Command& command);

// The table, sorted by name.
std::vector<Command> Commands();

// Runs one command line (argv[0] is the program's name) and returns its exit
// code. A UsageError thrown by a command becomes one line on err naming the
// argument, and exit code 2.
int RunLab(int argc, char** argv, std::ostream& out, std::ostream& err);

// The same over a list of words, argv[0] excluded: handy in tests.
int RunLab(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace ollindra::lab

#define OLLINDRA_LAB_COMMAND(id, ...)                                          \
  namespace {                                                                  \
  [[maybe_unused]] const bool kRegistered##id =                                \
      ::ollindra::lab::RegisterCommand(::ollindra::lab::Command __VA_ARGS__); \
  }
