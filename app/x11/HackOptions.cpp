/*
 * Reads the X11 hack's command line into HackOptions and works out where its own windows go.
 * ParseHackOptions offers each word to the shared setting options first, then to Lookup;
 * TakesValue decides whether a value is read or refused before the switch stores it. What cannot
 * be used throws CommandLineError. The effects of -window-id and -mono, and the checks on -pair
 * and -geometry, wait for the last word, so their place on the line does not matter.
 * PlaceOwnWindow comes after parsing, since it needs the screen's size.
 */
#include "app/x11/HackOptions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace ollindra::x11 {

namespace {

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

bool IsDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// What one word names, once its dashes are off.
// The settings' own options are read apart (app/SettingOptions.h).
struct Known {
  enum Kind {
    Mode, WindowId, Help, Version, Display, Fps, NoFps, Delay, Visual, Install, Mono, Pair, Geometry,
  } kind;
  // Read only for the kind Mode, where it tells -root from -window.
  HackMode mode = HackMode::Window;
};

// A kind added to the enum takes no value until it is listed here.
bool TakesValue(Known::Kind kind) {
  switch (kind) {
    case Known::WindowId: case Known::Display: case Known::Delay: case Known::Visual: case Known::Geometry:
      return true;
    default:
      return false;
  }
}

// Names must match whole; abbreviations are not taken. -root and -window stand apart from the
// table because its rows carry no mode. On false *known is left as it was.
bool Lookup(const std::string& name, Known* known) {
  static constexpr struct {
    const char* name;
    Known::Kind kind;
  } kWords[] = {
      {"window-id", Known::WindowId}, {"help", Known::Help},         {"h", Known::Help},
      {"version", Known::Version},    {"display", Known::Display},   {"fps", Known::Fps},
      {"no-fps", Known::NoFps},       {"delay", Known::Delay},       {"visual", Known::Visual},
      {"install", Known::Install},    {"mono", Known::Mono},         {"pair", Known::Pair},
      {"geometry", Known::Geometry},
  };
  if (name == "root") {
    *known = {Known::Mode, HackMode::Root};
    return true;
  }
  if (name == "window") {
    *known = {Known::Mode, HackMode::Window};
    return true;
  }
  for (const auto& word : kWords) {
    if (name == word.name) {
      *known = {word.kind};
      return true;
    }
  }
  return false;
}

std::string Lower(std::string text) {
  // The inner cast is needed because tolower is undefined for a negative char other than EOF.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The visuals X programs name (classes and the usual words), or an id.
bool IsVisualName(const std::string& text) {
  static const char* const kNames[] = {"default",    "best",       "mono",        "monochrome", "gray",
                                       "grey",       "grayscale",  "greyscale",   "color",      "colour",
                                       "staticgray", "staticcolor", "truecolor",  "pseudocolor", "directcolor"};
  const std::string lower = Lower(text);
  for (const char* name : kNames)
    if (lower == name) return true;
  try {
    ParseWindowId(text, "-visual");  // an id is written as a window id is
    return true;
  } catch (const CommandLineError&) {
    return false;
  }
}

// Digits from text[*at] on, as a number of at most 32767; -1 when there are none.
int ReadGeometryNumber(const std::string& text, std::size_t* at, const std::string& whole) {
  const std::size_t start = *at;
  long value = 0;
  while (*at < text.size() && std::isdigit(static_cast<unsigned char>(text[*at]))) {
    value = value * 10 + (text[*at] - '0');
    // Tested after each digit, so value never grows past 327679 and a long row of digits cannot
    // overflow it.
    if (value > 32767) throw CommandLineError("-geometry: " + Quoted(whole) + " is larger than the X screen can be");
    ++*at;
  }
  // The position tells "no digits" from a plain 0, as value is 0 in both cases.
  return *at == start ? -1 : static_cast<int>(value);
}

}  // namespace

// Reads a size, a place or both. "640x480-10+20" gives width 640 and height 480, x 10 counted from
// the right edge and y 20 from the top. Offsets are kept without their sign, which goes to
// fromRight and fromBottom; so "-0", flush with the far edge, stays distinct from "+0".
WindowGeometry ParseGeometry(const std::string& text) {
  const std::string bad = "-geometry: " + Quoted(text) + " is not WIDTHxHEIGHT, +X+Y or WIDTHxHEIGHT+X+Y";
  WindowGeometry g;
  std::size_t at = !text.empty() && text[0] == '=' ? 1 : 0;
  if (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    g.width = ReadGeometryNumber(text, &at, text);
    if (at >= text.size() || (text[at] != 'x' && text[at] != 'X')) throw CommandLineError(bad);
    ++at;
    g.height = ReadGeometryNumber(text, &at, text);
    if (g.height < 0) throw CommandLineError(bad);
    if (g.width == 0 || g.height == 0) throw CommandLineError("-geometry: " + Quoted(text) + " has no size");
  }
  if (at < text.size()) {
    // The offsets come as a pair: with one alone, the second pass finds no sign and throws.
    for (int* offset : {&g.x, &g.y}) {
      if (at >= text.size() || (text[at] != '+' && text[at] != '-')) throw CommandLineError(bad);
      (offset == &g.x ? g.fromRight : g.fromBottom) = text[at] == '-';
      ++at;
      *offset = ReadGeometryNumber(text, &at, text);
      if (*offset < 0) throw CommandLineError(bad);
    }
    if (at != text.size()) throw CommandLineError(bad);
    g.placed = true;
  }
  if (g.width == 0 && !g.placed) throw CommandLineError(bad);
  return g;
}

// The inverse of interval = 102000 - 2000 * fast, rounded to the nearest step. 50000 gives 53000 /
// 2000 = 26, and 102000 - 52000 is 50000 again. Both ends are cut off before the subtraction, so
// no argument can overflow it.
std::uint8_t FastForDelay(long long microseconds) {
  const int fastest = kSpeedSetting.max;
  if (microseconds <= 102000 - 2000 * fastest) return static_cast<std::uint8_t>(fastest);
  if (microseconds >= 102000) return kSpeedSetting.min;
  // Halfway between two intervals the +1000 takes the shorter one.
  const long long fast = (102000 - microseconds + 1000) / 2000;
  return static_cast<std::uint8_t>(fast > fastest ? fastest : fast);
}

// Gives the rectangle of one window; `which` is 1 for the second of a pair. A size from -geometry
// wins, then a pair's share of the screen, else the defaults of OwnWindowPlace stay. The size must
// be settled before the place, because offsets from the right or bottom edge subtract it.
OwnWindowPlace PlaceOwnWindow(const HackOptions& options, int screenWidth, int screenHeight, int which) {
  OwnWindowPlace place;
  const std::optional<WindowGeometry>& g = options.geometry;
  if (g && g->width > 0) {
    place.width = g->width;
    place.height = g->height;
  } else if (options.pair) {
    // Half the width lets both windows fit side by side. The lower bound of 1 matters on a tiny
    // screen, as X refuses a window of zero size.
    place.width = std::max(1, std::min(kDefaultWindowWidth, screenWidth / 2));
    place.height = std::max(1, std::min(kDefaultWindowHeight, screenHeight));
  }
  if (g && g->placed) {
    place.left = g->fromRight ? screenWidth - place.width - g->x : g->x;
    place.top = g->fromBottom ? screenHeight - place.height - g->y : g->y;
    place.placed = true;
  }
  if (options.pair) {
    place.placed = true;
    if (which == 1) {
      // The second window goes right of the first if it fits, else left, and right again when the
      // left has no room either. For 300 wide at left 700 on a screen 1000 wide, 700 + 600 is too
      // far, so it goes to 400.
      const bool roomRight = place.left + 2 * place.width <= screenWidth;
      place.left = roomRight || place.left < place.width ? place.left + place.width : place.left - place.width;
    }
  }
  return place;
}

// Also used for -visual, so `what` names the option in the message. A bare "0x" is too short to
// count as hex and fails as decimal. The base is passed outright, so "010" means ten and not octal
// eight.
std::uint64_t ParseWindowId(const std::string& text, const std::string& what) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  // The characters are checked first because strtoull itself would accept leading spaces and a
  // sign.
  const bool valid = hex ? (!digits.empty() && digits.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
                         : IsDigits(digits);
  if (!valid) throw CommandLineError(what + ": " + Quoted(text) + " is not a window id (decimal, or hex after 0x)");
  // strtoull reports overflow through errno and does not clear it on success, so an old ERANGE
  // would otherwise refuse a good id. X ids fit in 32 bits, and 0 is X's None.
  errno = 0;
  const unsigned long long value = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
  if (errno == ERANGE || value == 0 || value > 0xFFFFFFFFull)
    throw CommandLineError(what + ": " + Quoted(text) + " is no possible window id");
  return value;
}

// Where an option is repeated the last one counts. The index goes by pointer to the calls that
// take values, so a value in the next word is not read as an option.
HackOptions ParseHackOptions(const std::vector<std::string>& args) {
  HackOptions options;
  bool windowIdGiven = false;
  bool mono = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const OptionWord word = SplitOptionWord(args[i]);
    if (TakeSettingOption(word, args, &i, &options.settings, &options.seed)) continue;
    Known known{};
    if (!Lookup(word.name, &known)) throw CommandLineError("unknown option " + Quoted(word.written));
    std::string value;
    if (TakesValue(known.kind))
      value = TakeOptionValue(word, args, &i);
    else
      RefuseOptionValue(word);

    switch (known.kind) {
      case Known::Mode:
        options.mode = known.mode;
        break;
      case Known::WindowId:
        // Noted apart from the mode, which a -root or -window may still set before or after this
        // word.
        windowIdGiven = true;
        options.windowId = ParseWindowId(value, "-window-id");
        break;
      case Known::Help:
        options.help = true;
        break;
      case Known::Version:
        options.version = true;
        break;
      case Known::Display:
        if (value.empty()) throw CommandLineError("-display: '' names no display");
        options.display = value;
        break;
      case Known::Fps:
        options.fps = true;
        break;
      case Known::NoFps:
        options.fps = false;
        break;
      case Known::Delay:
        // Writes the same setting as -fast, so the later of the two on the line counts.
        SetFromStored(options.settings, kSpeedSetting, FastForDelay(ParseWholeNumber(value, "-delay")));
        break;
      case Known::Visual:
        if (!IsVisualName(value))
          throw CommandLineError("-visual: " + Quoted(value) +
                               " is no visual (default, best, mono, gray, color, truecolor, pseudocolor, "
                               "directcolor, staticgray, staticcolor, grayscale, or an id)");
        options.visual = value;
        break;
      case Known::Install:
        options.install = true;
        break;
      case Known::Mono:
        mono = true;
        break;
      case Known::Pair:
        options.pair = true;
        break;
      case Known::Geometry:
        options.geometry = ParseGeometry(value);
        break;
    }
  }
  // XScreenSaver's rule: a window given by id is where the hack draws,
  // whatever else the line says.
  if (windowIdGiven) options.mode = HackMode::WindowId;
  // Done after the loop so that a -color later on the line cannot undo it.
  if (mono) SetFromStored(options.settings, kColorSetting, 0);
  // With --help or --version these combinations pass, so the text asked for can still be shown;
  // errors thrown in the loop above still win.
  if (options.mode != HackMode::Window && !options.help && !options.version) {
    const char* where = options.mode == HackMode::Root ? "-root" : "-window-id";
    if (options.pair)
      throw CommandLineError(std::string("-pair opens windows of its own; it has no meaning with ") + where);
    if (options.geometry)
      throw CommandLineError(std::string("-geometry places the hack's own window; it has no meaning with ") + where);
  }
  return options;
}

std::string Usage() {
  std::ostringstream out;
  // The 2000..102000 given for -delay are the ends FastForDelay cuts off at; the text must follow
  // if the speed setting's range changes.
  out << "Usage: ollindra [-root | -window | -window-id ID] [options]\n"
         "Snowflakes settle over the window, pattern by pattern; a strip wipes them away.\n"
         "\n"
         "Where it draws:\n"
         "  -root            the root window, or the screen saver's window that\n"
         "                   XSCREENSAVER_WINDOW names\n"
         "  -window          a window of its own (the default): Escape ends it\n"
         "                   after a last wipe\n"
         "  -window-id ID    the window ID (decimal, or hex after 0x); it wins\n"
         "                   over -root and -window\n"
         "\n"
      << SettingOptionsUsage()
      << "\n"
         "As every hack:\n"
         "  -display NAME              the X display to draw on (else $DISPLAY)\n"
         "  -fps, -no-fps              a frame-rate read-out in the lower left corner: the\n"
         "                             snow's steps per second\n"
         "  -delay US                  one snow step every US microseconds: sets -fast to\n"
         "                             the nearest of its intervals (2000..102000)\n"
         "  -mono                      white flakes, whatever -color says\n"
         "  -visual NAME, -install     accepted; the snow is drawn on the default visual\n"
         "  -pair                      two windows side by side, each its own saver\n"
         "  -geometry WxH+X+Y          the size and place of the hack's own window\n"
         "  --help                     this text\n"
         "  --version                  the release\n"
         "\n"
         "Options take one dash or two. Exit codes: 0 done, 1 no display, 2 a bad command\n"
         "line or window.\n";
  return out.str();
}

}  // namespace ollindra::x11
