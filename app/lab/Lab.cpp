/*
 * Dispatches a command line to one of the registered commands. Registrations fill a shared table
 * before main() runs; RunLab then looks up the first word, passes the remaining words to that
 * command's function and returns its exit code. A standard exception from the command ends here as
 * a message on err and a nonzero code.
 */
#include "app/lab/Lab.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <ostream>

#include "app/lab/Args.h"

namespace ollindra::lab {

namespace {

// Filled by the registrations before main() runs; a function-local table, so
// the order in which the command files' statics start does not matter.
std::map<std::string, Command>& Table() {
  static std::map<std::string, Command> table;
  return table;
}

void PrintUsage(std::ostream& os) {
  os << "usage: ollindra-lab COMMAND [OPTIONS]\ncommands:\n";
  for (const Command& c : Commands()) os << "  " << c.name << ' ' << c.synopsis << '\n';
}

}  // namespace

bool RegisterCommand(const Command& command) {
  // A second registration under the same name replaces the first.
  Table()[command.name] = command;
  return true;
}

std::vector<Command> Commands() {
  std::vector<Command> list;
  // The map iterates in key order, which gives the list its sorting by name.
  for (const auto& entry : Table()) list.push_back(entry.second);
  return list;
}

int RunLab(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  if (words.empty()) {
    err << "ollindra-lab: missing command\n";
    PrintUsage(err);
    return kExitUsage;
  }
  const std::string& name = words.front();
  if (name == "help" || name == "--help" || name == "-h") {
    PrintUsage(out);
    return kExitOk;
  }
  const auto it = Table().find(name);
  if (it == Table().end()) {
    err << "ollindra-lab: unknown command '" << name << "'\n";
    return kExitUsage;
  }
  const std::vector<std::string> args(words.begin() + 1, words.end());
  try {
    return it->second.run(args, out, err);
  } catch (const UsageError& e) {
    // Handlers are tried in order, so this one precedes the general one to return 2, not 1.
    err << "ollindra-lab " << name << ": " << e.what() << '\n';
    return kExitUsage;
  } catch (const std::exception& e) {
    err << "ollindra-lab " << name << ": " << e.what() << '\n';
    return kExitFailure;
  }
}

int RunLab(int argc, char** argv, std::ostream& out, std::ostream& err) {
  std::vector<std::string> words;
  // A null entry becomes an empty word, since a std::string cannot be built from a null pointer.
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");
  return RunLab(words, out, err);
}

}  // namespace ollindra::lab
