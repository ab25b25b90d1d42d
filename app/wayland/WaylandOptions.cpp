/*
 * Turns the argument words into a WaylandOptions, or throws CommandLineError at the first word or
 * value it cannot use. ParseWaylandOptions walks the words by index and hands that index on by
 * pointer, so that a value standing in the next word is consumed with its option. Options a
 * settings file may hold too go through TakeSharedOption; the modes are read in the loop itself.
 * Rules between options are checked after the last word, so their order on the line does not
 * matter.
 */
#include "app/wayland/WaylandOptions.h"

#include <algorithm>
#include <sstream>

namespace ollindra::wayland {

namespace {

// Splits at commas and keeps the first mention of each name: "DP-1,HDMI-A-1,DP-1" gives DP-1 and
// HDMI-A-1. An empty list and a leading, trailing or doubled comma leave an empty piece and throw,
// so the result holds at least one name. That matters because an empty vector means every output.
std::vector<std::string> OutputNames(const std::string& list) {
  std::vector<std::string> names;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = list.find(',', from);
    const std::string name = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    if (name.empty()) throw CommandLineError("--outputs: '" + list + "' has an empty output name");
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    if (comma == std::string::npos) return names;
    // After a trailing comma this equals the list's length, where substr still gives an empty
    // string; the next pass reports it.
    from = comma + 1;
  }
}

int IdleSeconds(const std::string& value) {
  // The range is checked on the wide type, so the cast to int loses nothing. The upper limit also
  // keeps RunIdle's milliseconds within 32 bits: 86400 s are 86400000 ms.
  const long long seconds = ParseWholeNumber(value, "--idle");
  if (seconds < kShortestIdleSeconds || seconds > kLongestIdleSeconds)
    throw CommandLineError("--idle: '" + value + "' is not " + std::to_string(kShortestIdleSeconds) + " to " +
                           std::to_string(kLongestIdleSeconds) + " seconds");
  return static_cast<int>(seconds);
}

bool OnOff(const std::string& value, const std::string& what) {
  if (value == "on") return true;
  if (value == "off") return false;
  throw CommandLineError(what + ": '" + value + "' is neither on nor off");
}

}  // namespace

// Returns false for a name it does not know, so that the caller can try its own options; a bad
// value throws. A second --outputs replaces the earlier list and does not add to it.
bool TakeSharedOption(const OptionWord& word, const std::vector<std::string>& args, std::size_t* at,
                      WaylandOptions* options) {
  if (TakeSettingOption(word, args, at, &options->settings, &options->seed)) return true;
  if (word.name != "outputs") return false;
  options->outputs = OutputNames(TakeOptionValue(word, args, at));
  return true;
}

// Starts from a copy of `start`, so whatever the words leave out keeps its value there. OptionsNow
// relies on this to lay the command line over the settings file.
WaylandOptions ParseWaylandOptions(const std::vector<std::string>& args, const WaylandOptions& start) {
  WaylandOptions options = start;
  bool othersThanIdle = false;  // anything --autostart does not take
  for (std::size_t i = 0; i < args.size(); ++i) {
    const OptionWord word = SplitOptionWord(args[i]);
    if (word.name == "idle") {
      options.idleSeconds = IdleSeconds(TakeOptionValue(word, args, &i));
      continue;
    }
    if (word.name == "autostart") {
      options.autostart = OnOff(TakeOptionValue(word, args, &i), "--autostart");
      continue;
    }
    // Set before the word is recognised, so even --help beside --autostart is refused below.
    othersThanIdle = true;
    if (TakeSharedOption(word, args, &i, &options)) continue;
    if (word.name == "write-config") {
      RefuseOptionValue(word);
      options.writeConfig = true;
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
  // The optionals are tested for being given, not for their value: --autostart off is refused here
  // too.
  if (options.writeConfig && (options.idleSeconds || options.autostart))
    throw CommandLineError("--write-config writes the settings only: it takes no --idle or --autostart");
  if (options.autostart && othersThanIdle)
    throw CommandLineError("--autostart takes only --idle (the settings belong in the settings file)");
  return options;
}

std::string Usage() {
  std::ostringstream out;
  // The idle range and the 300 s are typed into this text; they must change together with the
  // constants in the header.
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
         "  --idle SECONDS             wait in the background; after SECONDS (1..86400)\n"
         "                             without input show the snow (until Escape, or any\n"
         "                             key with -any-key), then wait for the next idle\n"
         "  --write-config             write the settings file with the settings given\n"
         "                             (the defaults for the rest) and exit\n"
         "  --autostart on|off         start --idle with the session (its idle time from\n"
         "                             --idle, else 300 s), or no longer\n"
         "  --help                     this text\n"
         "  --version                  the release\n"
         "\n"
         "The settings file, $XDG_CONFIG_HOME/ollindra/ollindra.conf (else\n"
         "~/.config/ollindra/ollindra.conf), holds 'option = value' lines with these\n"
         "options' names (switches: 'any-key = on'; '#' begins a comment); it is read at\n"
         "every start of the snow, and the command line wins over it.\n"
         "\n"
         "Options take one dash or two. Exit codes: 0 done; 1 no Wayland display (or the\n"
         "compositor went away), --idle where the desktop does not tell idle, or a file\n"
         "that could not be written; 2 a bad command line or no such output.\n";
  return out.str();
}

}  // namespace ollindra::wayland
