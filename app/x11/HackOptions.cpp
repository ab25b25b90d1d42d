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

// A whole decimal integer with an optional sign; one too large for any type
// still counts, as the end of the range it lies past.
long long ParseSettingNumber(const std::string& text, const std::string& what) {
  const std::string digits = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? text.substr(1) : text;
  if (!IsDigits(digits)) throw HackUsageError(what + ": " + Quoted(text) + " is not a whole number");
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return value;  // on overflow strtoll gives LLONG_MIN / LLONG_MAX, which clamp the same
}

// What one word names, once its dashes are off.
struct Known {
  enum Kind {
    Mode, WindowId, Byte, SwitchOn, SwitchOff, Seed, Help, Version,
    Display, Fps, NoFps, Delay, Visual, Install, Mono, Pair, Geometry,
  } kind;
  std::size_t row = 0;  // for Byte / SwitchOn / SwitchOff
  HackMode mode = HackMode::Window;
};

bool TakesValue(Known::Kind kind) {
  switch (kind) {
    case Known::WindowId: case Known::Byte: case Known::Seed: case Known::Display: case Known::Delay:
    case Known::Visual: case Known::Geometry:
      return true;
    default:
      return false;
  }
}

bool Lookup(const std::string& name, Known* known) {
  static constexpr struct {
    const char* name;
    Known::Kind kind;
  } kWords[] = {
      {"window-id", Known::WindowId}, {"seed", Known::Seed},         {"help", Known::Help},
      {"h", Known::Help},             {"version", Known::Version},   {"display", Known::Display},
      {"fps", Known::Fps},            {"no-fps", Known::NoFps},      {"delay", Known::Delay},
      {"visual", Known::Visual},      {"install", Known::Install},   {"mono", Known::Mono},
      {"pair", Known::Pair},          {"geometry", Known::Geometry},
  };
  if (name == "root") {
    *known = {Known::Mode, 0, HackMode::Root};
    return true;
  }
  if (name == "window") {
    *known = {Known::Mode, 0, HackMode::Window};
    return true;
  }
  for (const auto& word : kWords) {
    if (name == word.name) {
      *known = {word.kind};
      return true;
    }
  }
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    const SettingRow* o = &kSettings[i];
    if (name == o->option) {
      *known = {o->offOption ? Known::SwitchOn : Known::Byte, i};
      return true;
    }
    if (o->offOption && name == o->offOption) {
      *known = {Known::SwitchOff, i};
      return true;
    }
  }
  return false;
}

std::string ChoiceList(const SettingRow& row) {
  std::string list;
  for (int value = row.min; value <= row.max; ++value) {
    if (!list.empty()) list += ", ";
    list += ChoiceName(row, static_cast<std::uint32_t>(value));
  }
  return list;
}

// A setting's value: a whole number, or for a row of choices a choice's name.
long long ParseSettingValue(const SettingRow& row, const std::string& text, const std::string& what) {
  const bool numeric = !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' ||
                                         text[0] == '+');
  if (row.choices && !text.empty() && !numeric) {
    const int value = ChoiceByName(row, text);
    if (value < 0)
      throw HackUsageError(what + ": " + Quoted(text) + " is neither a number nor one of " + ChoiceList(row));
    return value;
  }
  return ParseSettingNumber(text, what);
}

std::string Lower(std::string text) {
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
  } catch (const HackUsageError&) {
    return false;
  }
}

// Digits from text[*at] on, as a number of at most 32767; -1 when there are none.
int ReadGeometryNumber(const std::string& text, std::size_t* at, const std::string& whole) {
  const std::size_t start = *at;
  long value = 0;
  while (*at < text.size() && std::isdigit(static_cast<unsigned char>(text[*at]))) {
    value = value * 10 + (text[*at] - '0');
    if (value > 32767) throw HackUsageError("-geometry: " + Quoted(whole) + " is larger than the X screen can be");
    ++*at;
  }
  return *at == start ? -1 : static_cast<int>(value);
}

}  // namespace

WindowGeometry ParseGeometry(const std::string& text) {
  const std::string bad = "-geometry: " + Quoted(text) + " is not WIDTHxHEIGHT, +X+Y or WIDTHxHEIGHT+X+Y";
  WindowGeometry g;
  std::size_t at = !text.empty() && text[0] == '=' ? 1 : 0;
  if (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    g.width = ReadGeometryNumber(text, &at, text);
    if (at >= text.size() || (text[at] != 'x' && text[at] != 'X')) throw HackUsageError(bad);
    ++at;
    g.height = ReadGeometryNumber(text, &at, text);
    if (g.height < 0) throw HackUsageError(bad);
    if (g.width == 0 || g.height == 0) throw HackUsageError("-geometry: " + Quoted(text) + " has no size");
  }
  if (at < text.size()) {
    for (int* offset : {&g.x, &g.y}) {
      if (at >= text.size() || (text[at] != '+' && text[at] != '-')) throw HackUsageError(bad);
      (offset == &g.x ? g.fromRight : g.fromBottom) = text[at] == '-';
      ++at;
      *offset = ReadGeometryNumber(text, &at, text);
      if (*offset < 0) throw HackUsageError(bad);
    }
    if (at != text.size()) throw HackUsageError(bad);
    g.placed = true;
  }
  if (g.width == 0 && !g.placed) throw HackUsageError(bad);
  return g;
}

std::uint8_t FastForDelay(long long microseconds) {
  const int fastest = kSpeedSetting.max;
  if (microseconds <= 102000 - 2000 * fastest) return static_cast<std::uint8_t>(fastest);
  if (microseconds >= 102000) return kSpeedSetting.min;
  // Halfway between two intervals the +1000 takes the shorter one.
  const long long fast = (102000 - microseconds + 1000) / 2000;
  return static_cast<std::uint8_t>(fast > fastest ? fastest : fast);
}

OwnWindowPlace PlaceOwnWindow(const HackOptions& options, int screenWidth, int screenHeight, int which) {
  OwnWindowPlace place;
  const std::optional<WindowGeometry>& g = options.geometry;
  if (g && g->width > 0) {
    place.width = g->width;
    place.height = g->height;
  } else if (options.pair) {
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
      const bool roomRight = place.left + 2 * place.width <= screenWidth;
      place.left = roomRight || place.left < place.width ? place.left + place.width : place.left - place.width;
    }
  }
  return place;
}

std::uint64_t ParseWindowId(const std::string& text, const std::string& what) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  const bool valid = hex ? (!digits.empty() && digits.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
                         : IsDigits(digits);
  if (!valid) throw HackUsageError(what + ": " + Quoted(text) + " is not a window id (decimal, or hex after 0x)");
  errno = 0;
  const unsigned long long value = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
  if (errno == ERANGE || value == 0 || value > 0xFFFFFFFFull)
    throw HackUsageError(what + ": " + Quoted(text) + " is no possible window id");
  return value;
}

HackOptions ParseHackOptions(const std::vector<std::string>& args) {
  HackOptions options;
  bool windowIdGiven = false;
  bool mono = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    const std::size_t dashes = word.compare(0, 2, "--") == 0 ? 2 : (word.compare(0, 1, "-") == 0 ? 1 : 0);
    if (dashes == 0 || word.size() == dashes) throw HackUsageError("unexpected argument " + Quoted(word));
    std::string name = word.substr(dashes);
    std::optional<std::string> attached;
    if (const auto eq = name.find('='); eq != std::string::npos) {
      attached = name.substr(eq + 1);
      name.erase(eq);
    }
    Known known{};
    if (!Lookup(name, &known)) throw HackUsageError("unknown option " + Quoted(word));

    const bool takesValue = TakesValue(known.kind);
    if (!takesValue && attached) throw HackUsageError("-" + name + " takes no value");
    std::string value;
    if (takesValue) {
      if (attached) {
        value = *attached;
      } else {
        if (i + 1 >= args.size()) throw HackUsageError("-" + name + " needs a value");
        value = args[++i];
      }
    }

    switch (known.kind) {
      case Known::Mode:
        options.mode = known.mode;
        break;
      case Known::WindowId:
        windowIdGiven = true;
        options.windowId = ParseWindowId(value, "-window-id");
        break;
      case Known::Byte: {
        const SettingRow& row = kSettings[known.row];
        SetFromStored(options.settings, row, PulledIntoRange(row, ParseSettingValue(row, value, "-" + name)));
        break;
      }
      case Known::SwitchOn:
        SetFromStored(options.settings, kSettings[known.row], 1);
        break;
      case Known::SwitchOff:
        SetFromStored(options.settings, kSettings[known.row], 0);
        break;
      case Known::Seed: {
        if (!IsDigits(value)) throw HackUsageError("-seed: " + Quoted(value) + " is not an unsigned whole number");
        errno = 0;
        const unsigned long long seed = std::strtoull(value.c_str(), nullptr, 10);
        if (errno == ERANGE) throw HackUsageError("-seed: " + Quoted(value) + " is past 2^64 - 1");
        options.seed = seed;
        break;
      }
      case Known::Help:
        options.help = true;
        break;
      case Known::Version:
        options.version = true;
        break;
      case Known::Display:
        if (value.empty()) throw HackUsageError("-display: '' names no display");
        options.display = value;
        break;
      case Known::Fps:
        options.fps = true;
        break;
      case Known::NoFps:
        options.fps = false;
        break;
      case Known::Delay:
        SetFromStored(options.settings, kSpeedSetting, FastForDelay(ParseSettingNumber(value, "-delay")));
        break;
      case Known::Visual:
        if (!IsVisualName(value))
          throw HackUsageError("-visual: " + Quoted(value) +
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
  if (mono) SetFromStored(options.settings, kColorSetting, 0);
  if (options.mode != HackMode::Window && !options.help && !options.version) {
    const char* where = options.mode == HackMode::Root ? "-root" : "-window-id";
    if (options.pair)
      throw HackUsageError(std::string("-pair opens windows of its own; it has no meaning with ") + where);
    if (options.geometry)
      throw HackUsageError(std::string("-geometry places the hack's own window; it has no meaning with ") + where);
  }
  return options;
}

std::string Usage() {
  std::ostringstream out;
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
         "Settings (a number outside the range counts as its nearest end):\n";
  for (const SettingRow& row : kSettings) {
    const SettingRow* o = &row;
    std::string left;
    std::string range;
    if (o->offOption) {
      left = std::string("-") + o->option + ", -" + o->offOption;
      range = std::string("default: -") + (row.defaultValue ? o->option : o->offOption);
    } else {
      left = std::string("-") + o->option + (o->choices ? " NAME|N" : " N");
      range = std::to_string(row.min) + ".." + std::to_string(row.max) + ", default " +
              std::to_string(row.defaultValue);
      if (o->choices) range += std::string(" = ") + ChoiceName(row, row.defaultValue);
    }
    out << "  " << left << std::string(left.size() < 27 ? 27 - left.size() : 1, ' ') << o->meaning << " ("
        << range << ")\n";
    if (o->choices) {
      // The names by number, a few to a line.
      std::string line = "      ";
      for (int value = row.min; value <= row.max; ++value) {
        const std::string entry = std::to_string(value) + " " + ChoiceName(row, static_cast<std::uint32_t>(value));
        if (line.size() + entry.size() + 2 > 79) {
          out << line << "\n";
          line = "      ";
        }
        line += (line.size() > 6 ? ", " : "") + entry;
      }
      out << line << "\n";
    }
  }
  out << "  -seed N                    start the random flakes from N instead of the clock\n"
         "\n"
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
