#include "app/x11/HackOptions.h"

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
  enum Kind { Mode, WindowId, Byte, SwitchOn, SwitchOff, Seed, Help } kind;
  std::size_t row = 0;  // for Byte / SwitchOn / SwitchOff
  HackMode mode = HackMode::Window;
};

bool Lookup(const std::string& name, Known* known) {
  if (name == "root") *known = {Known::Mode, 0, HackMode::Root};
  else if (name == "window") *known = {Known::Mode, 0, HackMode::Window};
  else if (name == "window-id") *known = {Known::WindowId};
  else if (name == "seed") *known = {Known::Seed};
  else if (name == "help" || name == "h") *known = {Known::Help};
  else {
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
  return true;
}

}  // namespace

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

    const bool takesValue = known.kind == Known::WindowId || known.kind == Known::Byte || known.kind == Known::Seed;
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
        options.mode = HackMode::WindowId;
        options.windowId = ParseWindowId(value, "-window-id");
        break;
      case Known::Byte: {
        const SettingRow& row = kSettings[known.row];
        SetFromStored(options.settings, row, PulledIntoRange(row, ParseSettingNumber(value, "-" + name)));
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
    }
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
         "  -window-id ID    the window ID (decimal, or hex after 0x)\n"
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
      left = std::string("-") + o->option + " N";
      range = std::to_string(row.min) + ".." + std::to_string(row.max) + ", default " +
              std::to_string(row.defaultValue);
    }
    out << "  " << left << std::string(left.size() < 27 ? 27 - left.size() : 1, ' ') << o->meaning << " ("
        << range << ")\n";
  }
  out << "  -seed N                    start the random flakes from N instead of the clock\n"
         "  --help                     this text\n"
         "\n"
         "Options take one dash or two. Exit codes: 0 done, 2 a bad command line or window.\n";
  return out.str();
}

}  // namespace ollindra::x11
