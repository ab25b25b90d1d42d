// The command line of `ollindra-wayland`: the settings' options, read by the
// code the X11 hack shares (app/SettingOptions.h), --outputs to keep the
// snow to some of the compositor's outputs, the modes (--idle, the settings
// file's --write-config, --autostart), --help and --version. Options take
// one dash or two, and a value after '=' or in the next word.
// Portable: no Wayland header, tested on any machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/SettingOptions.h"
#include "settings/SettingsTable.h"

namespace ollindra::wayland {

struct WaylandOptions {
  // The settings, each inside its row's range: the defaults, changed by the
  // options given.
  Settings settings = DefaultSettings();
  std::optional<std::uint64_t> seed;  // -seed: a fixed start instead of the clock
  // --outputs: the names of the outputs that get snow, as the compositor
  // names them (DP-1, HDMI-A-1, ...), in the order given, each once; empty:
  // every one.
  std::vector<std::string> outputs;
  // --idle N: wait in the background, show the snow after N seconds
  // without input, and again after each later idle.
  std::optional<int> idleSeconds;
  // --write-config: write the settings file with these settings and exit.
  bool writeConfig = false;
  // --autostart on|off: add or remove the session's autostart entry.
  std::optional<bool> autostart;
  bool help = false;     // --help: print Usage() and exit 0
  bool version = false;  // --version: print the release and exit 0
};

// The idle time --idle takes, in seconds, and the autostart entry's when
// none is given.
constexpr int kShortestIdleSeconds = 1;
constexpr int kLongestIdleSeconds = 24 * 60 * 60;
constexpr int kDefaultIdleSeconds = 300;

// Parses the arguments after the program's name over `start` (the defaults,
// or the settings file's). When an option is given twice the last counts.
// --outputs takes names separated by commas (one named twice counts once);
// an empty name is a CommandLineError, as is anything the settings' options
// refuse, an unknown option, a missing value, a stray word, an idle time
// outside its range, and modes that cannot go together (--write-config
// with --idle or --autostart; --autostart with anything but --idle).
WaylandOptions ParseWaylandOptions(const std::vector<std::string>& args, const WaylandOptions& start = {});

// One option of those a settings file may hold too (a setting's, -seed,
// --outputs), applied to `options` as ParseWaylandOptions would; false when
// the word names none of them.
bool TakeSharedOption(const OptionWord& word, const std::vector<std::string>& args, std::size_t* at,
                      WaylandOptions* options);

// The --help text: what it does, every setting's option with its range and
// default (and its choices' names), then the program's own options and its
// exit codes.
std::string Usage();

}  // namespace ollindra::wayland
