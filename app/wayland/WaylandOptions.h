// The command line of `ollindra-wayland`: the settings' options, read by the
// code the X11 hack shares (app/SettingOptions.h), --outputs to keep the
// snow to some of the compositor's outputs, --help and --version. Options
// take one dash or two, and a value after '=' or in the next word.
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
  bool help = false;     // --help: print Usage() and exit 0
  bool version = false;  // --version: print the release and exit 0
};

// Parses the arguments after the program's name. When an option is given
// twice the last counts. --outputs takes names separated by commas (one
// named twice counts once); an empty name is a CommandLineError, as is anything the
// settings' options refuse, an unknown option, a missing value or a stray
// word.
WaylandOptions ParseWaylandOptions(const std::vector<std::string>& args);

// The --help text: what it does, every setting's option with its range and
// default (and its choices' names), then the program's own options and its
// exit codes.
std::string Usage();

}  // namespace ollindra::wayland
