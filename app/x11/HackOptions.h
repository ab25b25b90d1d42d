// The command line of the X11 hack, `ollindra`, in the convention every
// XScreenSaver hack follows: where to draw (-root, -window, -window-id ID)
// and one option per setting, read from the settings table (kSettings), so
// the daemon's settings dialog, --help and the registry store agree on names,
// ranges and defaults. The options fill the saver's Settings value, which
// the hack hands the saver as a store that cannot save (XScreenSaver keeps
// a hack's settings in its command line). Portable: no X header, tested on
// any machine.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings/Settings.h"

namespace ollindra::x11 {

// A command line that cannot be run: the message names the argument; main
// prints it with the usage and exits with kExitUsage.
struct HackUsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr int kExitUsage = 2;

enum class HackMode {
  Window,    // a window of its own (the default when no mode is given)
  Root,      // the root window, or the daemon's window in XSCREENSAVER_WINDOW
  WindowId,  // the window given by -window-id
};

// Each setting's option, its "no-" form for a switch and its help line come
// from the settings table (settings/Settings.h): a byte setting takes a
// number, a switch has an option that turns it on and one that turns it off.

struct HackOptions {
  HackMode mode = HackMode::Window;
  std::uint64_t windowId = 0;  // with HackMode::WindowId
  // The settings, each inside its row's range: the defaults, changed by the
  // options given.
  Settings settings = DefaultSettings();
  std::optional<std::uint64_t> seed;  // -seed: a fixed start instead of the clock
  bool help = false;                  // --help: print Usage() and exit 0
};

// Parses the arguments after the program's name. Options take one or two
// dashes ("-size 5", "--size 5", "--size=5"); when one is given twice the
// last counts, as with every X program. A number outside its setting's range
// is pulled to the nearest end of it (PulledIntoRange, as the settings
// window's sliders would); anything that is not a number, an unknown option, a missing value
// or a stray word is a HackUsageError.
HackOptions ParseHackOptions(const std::vector<std::string>& args);

// A window id as X programs write it: decimal, or hexadecimal after 0x.
// Anything else, 0, or a number past 32 bits is a HackUsageError naming
// `what`.
std::uint64_t ParseWindowId(const std::string& text, const std::string& what);

// The --help text: the modes, then every setting's option with its range
// and default, then -seed.
std::string Usage();

}  // namespace ollindra::x11
