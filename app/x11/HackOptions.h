// The command line of the X11 hack, `ollindra`, in the convention every
// XScreenSaver hack follows: where to draw (-root, -window, -window-id ID),
// the options every hack takes (-display, -fps, -delay, -visual, -install,
// -mono, -pair, -geometry), and one option per setting, read from the
// settings table (kSettings), so
// the daemon's settings dialog, --help and the registry store agree on names,
// ranges and defaults. The options fill the saver's Settings value, which
// the hack hands the saver as a store that cannot save (XScreenSaver keeps
// a hack's settings in its command line). Portable: no X header, tested on
// any machine.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/SettingOptions.h"
#include "settings/SettingsTable.h"

namespace ollindra::x11 {

// A command line that cannot be run: the message names the argument; main
// prints it with the usage and exits with kExitUsage.
using HackUsageError = CommandLineError;
using ollindra::kExitUsage;

enum class HackMode {
  Window,    // a window of its own (the default when no mode is given)
  Root,      // the root window, or the daemon's window in XSCREENSAVER_WINDOW
  WindowId,  // the window given by -window-id
};

// Each setting's option, its "no-" form for a switch and its help line come
// from the settings table (settings/SettingsTable.h) through
// app/SettingOptions.h: a byte setting takes a number, a switch has an
// option that turns it on and one that turns it off.

// -geometry as X programs write it: [WxH][{+-}X{+-}Y]. A minus before X
// counts from the screen's right edge to the window's, one before Y from
// the bottom.
struct WindowGeometry {
  int width = 0;  // 0: not given (and then height is 0 too)
  int height = 0;
  bool placed = false;  // a position was given
  int x = 0;
  int y = 0;
  bool fromRight = false;
  bool fromBottom = false;
};

struct HackOptions {
  HackMode mode = HackMode::Window;
  std::uint64_t windowId = 0;  // with HackMode::WindowId
  // The settings, each inside its row's range: the defaults, changed by the
  // options given.
  Settings settings = DefaultSettings();
  std::optional<std::uint64_t> seed;  // -seed: a fixed start instead of the clock
  std::string display;                // -display: empty for $DISPLAY
  bool fps = false;                   // -fps: the frame-rate read-out
  bool pair = false;                  // -pair: two windows side by side
  std::optional<WindowGeometry> geometry;  // -geometry: the own window's size and place
  std::string visual = "default";     // -visual, as given (the snow keeps the default visual)
  bool install = false;               // -install (nothing to install: RENDER needs no colormap)
  bool help = false;                  // --help: print Usage() and exit 0
  bool version = false;               // --version: print the release and exit 0
};

// The hack's own window, without -geometry.
constexpr int kDefaultWindowWidth = 800;
constexpr int kDefaultWindowHeight = 600;

// Where the own window goes on a screen of screenWidth x screenHeight.
// `which` is 0, or 1 for the second window of -pair, which lies right of the
// first (left of it when the screen has no room on the right); without a
// size, each of the pair takes at most half the screen's width. `placed`
// says whether the window manager should take the place as the user's.
struct OwnWindowPlace {
  int left = 0;
  int top = 0;
  int width = kDefaultWindowWidth;
  int height = kDefaultWindowHeight;
  bool placed = false;
};
OwnWindowPlace PlaceOwnWindow(const HackOptions& options, int screenWidth, int screenHeight, int which);

// -geometry's value; a HackUsageError for anything else, and for a size of
// 0 or one or an offset past 32767.
WindowGeometry ParseGeometry(const std::string& text);

// The snow timer's speed setting for -delay MICROSECONDS: the interval
// 102 - 2 x Fast ms nearest the delay (halfway: the shorter), so delays from
// 2000 to 102000 us are met within a millisecond; shorter ones run at the
// fastest (Fast 50), longer ones at the slowest (Fast 0).
std::uint8_t FastForDelay(long long microseconds);

// Parses the arguments after the program's name. Options take one or two
// dashes ("-size 5", "--size 5", "--size=5"); when one is given twice the
// last counts, as with every X program, except that -window-id wins over
// -root and -window in any order. -algorithm and -color take a choice's
// name as well as its number. -mono makes the flakes white whatever -color
// says; -delay and -fast both set the speed, the last one counting. -pair
// and -geometry are for the hack's own window (a HackUsageError with -root
// or -window-id). A number outside its setting's range
// is pulled to the nearest end of it (PulledIntoRange, as the settings
// window's sliders would); anything that is not a number, an unknown option, a missing value
// or a stray word is a HackUsageError.
HackOptions ParseHackOptions(const std::vector<std::string>& args);

// A window id as X programs write it: decimal, or hexadecimal after 0x.
// Anything else, 0, or a number past 32 bits is a HackUsageError naming
// `what`.
std::uint64_t ParseWindowId(const std::string& text, const std::string& what);

// The --help text: the modes, every setting's option with its range and
// default (and its choices' names), then the options every hack takes.
std::string Usage();

}  // namespace ollindra::x11
