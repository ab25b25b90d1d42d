#include "app/Mode.h"

#include <utility>

namespace ollindra {

RunMode ChooseMode(const std::string& firstArgument) {
  if (firstArgument.size() < 2) return RunMode::Run;
  char letter = firstArgument[1];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  switch (letter) {
    case 'C': return RunMode::Settings;
    case 'P': return RunMode::Preview;
    case 'A': return RunMode::None;
    default: return RunMode::Run;
  }
}

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::vector<std::string> arguments;
  std::size_t i = 0;
  const std::size_t n = commandLine.size();
  while (true) {
    while (i < n && blank(commandLine[i])) ++i;
    if (i == n) break;
    std::string argument;
    bool quoted = false;
    for (; i < n && (quoted || !blank(commandLine[i])); ++i) {
      if (commandLine[i] == '"') {
        quoted = !quoted;
      } else {
        argument.push_back(commandLine[i]);
      }
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

EntryArguments EntryArgumentsOf(const std::string& commandLine) {
  const std::vector<std::string> arguments = SplitCommandLine(commandLine);
  EntryArguments entry;
  if (!arguments.empty()) entry.first = arguments[0];
  if (arguments.size() > 1) entry.second = arguments[1];
  return entry;
}

}  // namespace ollindra
