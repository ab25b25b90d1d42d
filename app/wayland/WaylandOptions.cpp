#include "app/wayland/WaylandOptions.h"

#include <algorithm>
#include <sstream>

namespace ollindra::wayland {

namespace {

std::vector<std::string> OutputNames(const std::string& list) {
  std::vector<std::string> names;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = list.find(',', from);
    const std::string name = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    if (name.empty()) throw CommandLineError("--outputs: '" + list + "' has an empty output name");
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    if (comma == std::string::npos) return names;
    from = comma + 1;
  }
}

}  // namespace

WaylandOptions ParseWaylandOptions(const std::vector<std::string>& args) {
  WaylandOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const OptionWord word = SplitOptionWord(args[i]);
    if (TakeSettingOption(word, args, &i, &options.settings, &options.seed)) continue;
    if (word.name == "outputs") {
      options.outputs = OutputNames(TakeOptionValue(word, args, &i));
    } else if (word.name == "help" || word.name == "h") {
      RefuseOptionValue(word);
      options.help = true;
    } else if (word.name == "version") {
      RefuseOptionValue(word);
      options.version = true;
    } else {
      throw CommandLineError("unknown option '" + word.written + "'");
    }
  }
  return options;
}

std::string Usage() {
  std::ostringstream out;
  out << "Usage: ollindra-wayland [options]\n"
         "Snowflakes settle over the desktop on every output, pattern by pattern; a strip\n"
         "wipes them away. Escape (any key with -any-key) wipes the snow a last time and\n"
         "ends it; a second key ends it at once.\n"
         "\n"
      << SettingOptionsUsage()
      << "\n"
         "Its own:\n"
         "  --outputs NAME,NAME        only on these outputs, as the compositor names them\n"
         "                             (DP-1, HDMI-A-1, ...); the others stay clear\n"
         "  --help                     this text\n"
         "  --version                  the release\n"
         "\n"
         "Options take one dash or two. Exit codes: 0 done, 1 no Wayland display (or the\n"
         "compositor went away), 2 a bad command line or no such output.\n";
  return out.str();
}

}  // namespace ollindra::wayland
