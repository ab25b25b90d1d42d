/*
 * Reads GNOME's wallpaper settings by running gsettings and turns the printed text into a picture
 * URI, a style and a colour. ReadGnomeBackground asks key by key and sends the output through
 * ParseVariantString; a query or value that fails leaves its field as a new GnomeBackground has
 * it. SlideshowPicture is a separate entry: given the text of a slideshow XML and a time, it
 * returns the path of the picture due then. The XML helpers beneath it search plain text and build
 * no tree, so an element ends at the first closing tag of its name.
 */
#include "platform/wayland/GnomeBackground.h"

#include <strings.h>


#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/wayland/ProgramRun.h"

namespace ollindra::wayland {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string Trimmed(const std::string& text) {
  std::size_t from = 0, to = text.size();
  while (from < to && IsBlank(text[from])) ++from;
  while (to > from && IsBlank(text[to - 1])) --to;
  return text.substr(from, to - from);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool AppendUtf8(std::string& out, unsigned long cp) {
  // Zero, the surrogate range and anything past the last Unicode code point have no valid encoding
  // here and make the caller reject the whole string.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: 0x20AC gives E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return true;
}

// The text between <tag ...> and its </tag> at or after `from`; `at` gets
// where the element starts and `end` where it ends. Nothing when there is
// none. `attributes` gets what stands inside the opening tag.
struct Element {
  std::size_t at = 0;
  std::size_t end = 0;
  std::string attributes;
  std::string inner;
};
// Both from and limit are offsets into xml, and the closing tag too must end by limit. An opening
// tag that is never closed ends the search with nothing, without trying later ones.
std::optional<Element> FindElement(const std::string& xml, const std::string& tag, std::size_t from, std::size_t limit) {
  const std::string open = "<" + tag, close = "</" + tag + ">";
  for (std::size_t at = xml.find(open, from); at != std::string::npos && at < limit; at = xml.find(open, at + 1)) {
    const std::size_t nameEnd = at + open.size();
    // The name must end here, or a search for "size" would also stop at "<sizes>".
    if (nameEnd >= xml.size() || !(xml[nameEnd] == '>' || IsBlank(xml[nameEnd]))) continue;
    const std::size_t openEnd = xml.find('>', nameEnd);
    if (openEnd == std::string::npos) return std::nullopt;
    const std::size_t closeAt = xml.find(close, openEnd);
    if (closeAt == std::string::npos || closeAt + close.size() > limit) return std::nullopt;
    return Element{at, closeAt + close.size(), xml.substr(nameEnd, openEnd - nameEnd),
                   xml.substr(openEnd + 1, closeAt - openEnd - 1)};
  }
  return std::nullopt;
}

// XML's five named entities; others stay as they are.
std::string Unescaped(const std::string& text) {
  static const char* const kEntities[][2] = {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&apos;", "'"}, {"&quot;", "\""}};
  std::string out;
  // One pass over the input, never over the output, so "&amp;lt;" becomes "&lt;" and not "<".
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& e : kEntities)
      if (text.compare(i, std::strlen(e[0]), e[0]) == 0) {
        out += e[1];
        i += std::strlen(e[0]);
        replaced = true;
        break;
      }
    if (!replaced) out += text[i++];
  }
  return Trimmed(out);
}

std::optional<long> AttributeNumber(const std::string& attributes, const char* name) {
  const std::string key = std::string(name) + "=";
  const std::size_t at = attributes.find(key);
  if (at == std::string::npos || at + key.size() >= attributes.size()) return std::nullopt;
  const char quote = attributes[at + key.size()];
  if (quote != '"' && quote != '\'') return std::nullopt;
  char* end = nullptr;
  const long value = std::strtol(attributes.c_str() + at + key.size() + 1, &end, 10);
  // The number must run right up to the quote that opened it. The upper bound also turns away
  // values too large for strtol, which come back as the largest long.
  if (*end != quote || value <= 0 || value > 1000000) return std::nullopt;
  return value;
}

// A <file> (or <from>/<to>) element's picture: its text, or the <size>
// nearest the output.
std::string PictureOf(const std::string& inner, int width, int height) {
  if (inner.find("<size") == std::string::npos) return Unescaped(inner);
  std::string best;
  long bestDistance = -1;
  std::size_t from = 0;
  while (const auto size = FindElement(inner, "size", from, inner.size())) {
    // Moves on before the checks below, as a size that is skipped would otherwise be found again
    // without end.
    from = size->end;
    const auto w = AttributeNumber(size->attributes, "width"), h = AttributeNumber(size->attributes, "height");
    if (!w || !h) continue;
    // The distance is the sum of both differences. For an output of 1920 x 1080, 1280 x 1024 is
    // 640 + 56 = 696 away and 2560 x 1440 is 640 + 360 = 1000, so the smaller picture wins. On a
    // tie the earlier one stays.
    const long distance = std::labs(*w - width) + std::labs(*h - height);
    if (bestDistance < 0 || distance < bestDistance) bestDistance = distance, best = Unescaped(size->inner);
  }
  // Empty when no size had usable numbers; LocalPath later turns that into no picture.
  return best;
}

std::optional<double> Duration(const std::string& inner) {
  const auto d = FindElement(inner, "duration", 0, inner.size());
  if (!d) return std::nullopt;
  char* end = nullptr;
  const std::string text = Trimmed(d->inner);
  const double value = std::strtod(text.c_str(), &end);
  // The whole text must be a number. Written as !(value > 0), the test refuses NaN as well as zero
  // and negative values, any of which would upset the sum of the cycle.
  if (end == text.c_str() || *end || !(value > 0) || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The path GNOME would open: an absolute path, or a file:// URI.
std::optional<std::string> LocalPath(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  return PathOfFileUri(name);
}

}  // namespace

bool DesktopIsGnome(const char* currentDesktop) {
  if (!currentDesktop) return false;
  const std::string list = currentDesktop;
  // The list is split at colons and each name is compared whole, ignoring case: "ubuntu:GNOME"
  // matches, "GNOME-Classic" alone does not.
  for (std::size_t from = 0; from <= list.size();) {
    std::size_t to = list.find(':', from);
    if (to == std::string::npos) to = list.size();
    const std::string name = list.substr(from, to - from);
    if (name.size() == 5 && strncasecmp(name.c_str(), "GNOME", 5) == 0) return true;
    from = to + 1;
  }
  return false;
}

// Undoes the quoting of a string printed in GVariant's text form, so 'a\'b' in quotes becomes a'b.
// Anything that is not exactly one quoted string, or holds an unknown escape, gives nothing
// instead of a partial result.
std::optional<std::string> ParseVariantString(const std::string& text) {
  std::string t = Trimmed(text);
  // The text form may carry the type annotation "@s" before the string.
  if (t.compare(0, 2, "@s") == 0 && t.size() > 2 && IsBlank(t[2])) t = Trimmed(t.substr(2));
  if (t.size() < 2 || (t[0] != '\'' && t[0] != '"') || t.back() != t[0]) return std::nullopt;
  const char quote = t[0];
  std::string out;
  for (std::size_t i = 1; i + 1 < t.size(); ++i) {
    const char c = t[i];
    if (c == quote) return std::nullopt;  // the string ended before the end
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i + 2 >= t.size()) return std::nullopt;  // a backslash escaping the closing quote
    const char e = t[++i];
    switch (e) {
      case '\\': case '\'': case '"': out += e; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'f': out += '\f'; break;
      case 'v': out += '\v'; break;
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 'u':
      case 'U': {
        const std::size_t digits = e == 'u' ? 4 : 8;
        if (i + digits > t.size() - 2) return std::nullopt;
        unsigned long cp = 0;
        for (std::size_t k = 1; k <= digits; ++k) {
          const int d = HexDigit(t[i + k]);
          if (d < 0) return std::nullopt;
          cp = cp * 16 + static_cast<unsigned long>(d);
        }
        if (!AppendUtf8(out, cp)) return std::nullopt;
        i += digits;
        break;
      }
      default: return std::nullopt;
    }
  }
  return out;
}

// The two optionals mean different things: an empty outer one is an unknown word, while "none"
// gives a filled outer one around an empty style. Callers must test the outer one first, as
// ReadGnomeBackground does.
std::optional<std::optional<WallpaperStyle>> StyleOfPictureOptions(const std::string& word) {
  static const struct {
    const char* word;
    std::optional<WallpaperStyle> style;
  } kStyles[] = {{"zoom", WallpaperStyle::Fill},     {"scaled", WallpaperStyle::Fit},
                 {"stretched", WallpaperStyle::Stretch}, {"wallpaper", WallpaperStyle::Tile},
                 {"centered", WallpaperStyle::Center}, {"spanned", WallpaperStyle::Span},
                 {"none", std::nullopt}};
  for (const auto& s : kStyles)
    if (word == s.word) return s.style;
  return std::nullopt;
}

std::optional<Argb> ParseHexColour(const std::string& text) {
  const std::string t = Trimmed(text);
  if (t.empty() || t[0] != '#') return std::nullopt;
  const std::size_t digits = t.size() - 1;
  if (digits != 3 && digits != 6 && digits != 12) return std::nullopt;
  // Digits per channel: 1, 2 or 4. A single a is 10 * 17 = 170, or 0xAA; four digits such as 8000
  // are shifted right by 8 bits and leave 0x80.
  const std::size_t per = digits / 3;
  int channels[3];
  for (int c = 0; c < 3; ++c) {
    long value = 0;
    for (std::size_t k = 0; k < per; ++k) {
      const int d = HexDigit(t[1 + c * per + k]);
      if (d < 0) return std::nullopt;
      value = value * 16 + d;
    }
    // The leading byte of each channel: '#abc' is '#aabbcc'.
    channels[c] = per == 1 ? static_cast<int>(value * 17) : static_cast<int>(value >> (4 * (per - 2)));
  }
  return MakeArgb(255, channels[0], channels[1], channels[2]);
}

std::optional<std::string> PathOfFileUri(const std::string& uri) {
  static const char kScheme[] = "file://";
  if (uri.size() < 7 || strncasecmp(uri.c_str(), kScheme, 7) != 0) return std::nullopt;
  std::string rest = uri.substr(7);
  if (rest.compare(0, 9, "localhost") == 0) rest = rest.substr(9);
  if (rest.empty() || rest[0] != '/') return std::nullopt;  // a remote host, or no path
  // A bare ? or # would begin a query or fragment, which a file path has no use for; escaped as
  // %3F or %23 they are decoded below and belong to the name.
  if (rest.find_first_of("?#") != std::string::npos) return std::nullopt;
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    if (i + 2 >= rest.size()) return std::nullopt;
    const int hi = HexDigit(rest[i + 1]), lo = HexDigit(rest[i + 2]);
    // %00 is refused because a zero byte would end the path early wherever it is used as a C
    // string.
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
    path += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return path;
}

// Lists the slides, finds where now falls in their repeating cycle and returns that slide's local
// path. Nothing comes back without a background element, without a usable slide, or when the
// chosen name is neither an absolute path nor a file URI that PathOfFileUri accepts.
std::optional<std::string> SlideshowPicture(const std::string& xml, std::time_t now, int width, int height) {
  const auto background = FindElement(xml, "background", 0, xml.size());
  if (!background) return std::nullopt;
  const std::string& body = background->inner;
  // The pictures in order, each with its duration.
  struct Slide {
    double seconds;
    std::string first;   // a static picture, or a transition's "from"
    std::string second;  // a transition's "to"; empty for a static one
  };
  std::vector<Slide> slides;
  for (std::size_t from = 0;;) {
    const auto still = FindElement(body, "static", from, body.size());
    const auto change = FindElement(body, "transition", from, body.size());
    if (!still && !change) break;
    // Whichever kind starts first in the text is taken, which keeps stills and transitions in
    // document order.
    const bool isStill = still && (!change || still->at < change->at);
    const Element& e = isStill ? *still : *change;
    from = e.end;
    const auto seconds = Duration(e.inner);
    // A slide without a valid duration is left out and so adds nothing to the cycle either.
    if (!seconds) continue;
    if (isStill) {
      const auto file = FindElement(e.inner, "file", 0, e.inner.size());
      if (file) slides.push_back({*seconds, PictureOf(file->inner, width, height), ""});
    } else {
      const auto a = FindElement(e.inner, "from", 0, e.inner.size()), b = FindElement(e.inner, "to", 0, e.inner.size());
      if (a && b) slides.push_back({*seconds, PictureOf(a->inner, width, height), PictureOf(b->inner, width, height)});
    }
  }
  if (slides.empty()) return std::nullopt;
  // The first slide stands unless the start time is complete and not in the future.
  std::size_t shown = 0;
  bool secondHalf = false;
  std::tm start{};
  const auto field = [&](const std::string& inner, const char* tag, int* out) {
    const auto e = FindElement(inner, tag, 0, inner.size());
    if (!e) return false;
    char* end = nullptr;
    const std::string t = Trimmed(e->inner);
    const long v = std::strtol(t.c_str(), &end, 10);
    if (end == t.c_str() || *end || v < 0 || v > 100000) return false;
    *out = static_cast<int>(v);
    return true;
  };
  if (const auto when = FindElement(body, "starttime", 0, body.size());
      when && field(when->inner, "year", &start.tm_year) && field(when->inner, "month", &start.tm_mon) &&
      field(when->inner, "day", &start.tm_mday) && field(when->inner, "hour", &start.tm_hour) &&
      field(when->inner, "minute", &start.tm_min) && field(when->inner, "second", &start.tm_sec)) {
    // std::tm counts years from 1900 and months from 0, while the file gives them as written in a
    // calendar.
    start.tm_year -= 1900;
    start.tm_mon -= 1;
    // Lets mktime work out whether daylight saving applied, as the start is taken as local time.
    start.tm_isdst = -1;
    const std::time_t began = std::mktime(&start);
    double cycle = 0;
    for (const Slide& s : slides) cycle += s.seconds;
    if (began != static_cast<std::time_t>(-1) && now >= began && cycle > 0) {
      // With a still of 100 s and a transition of 20 s the cycle is 120 s. At 355 s after the
      // start t is 115; the still takes off 100, and the 15 left in the transition is past its
      // half of 10, so its second picture shows.
      double t = std::fmod(std::difftime(now, began), cycle);
      // Stopping at the last slide keeps the index valid even if rounding in the subtractions
      // leaves t a little too large.
      for (shown = 0; shown + 1 < slides.size() && t >= slides[shown].seconds; ++shown) t -= slides[shown].seconds;
      secondHalf = !slides[shown].second.empty() && t >= slides[shown].seconds / 2;
    }
  }
  const std::string& name = secondHalf ? slides[shown].second : slides[shown].first;
  return LocalPath(name);
}

std::optional<std::string> RunGsettingsGet(const char* schema, const char* key, int timeoutMs) {
  ProgramRun run = RunProgram({"gsettings", "get", schema, key}, timeoutMs, 64 * 1024);
  if (run.outcome != ProgramRun::Outcome::Succeeded) return std::nullopt;
  return std::move(run.output);
}

// Runs gsettings four times, one after another, and each run gets its own timeout, so the timeouts
// add up to 12 seconds for the caller.
GnomeBackground ReadGnomeBackground() {
  constexpr int kTimeoutMs = 3000;
  GnomeBackground b;
  const auto get = [](const char* schema, const char* key) -> std::optional<std::string> {
    const auto out = RunGsettingsGet(schema, key, kTimeoutMs);
    return out ? ParseVariantString(*out) : std::nullopt;
  };
  const auto scheme = get("org.gnome.desktop.interface", "color-scheme");
  // Only an exact "prefer-dark" selects the dark picture; a failed query counts as light.
  const bool dark = scheme && *scheme == "prefer-dark";
  if (auto uri = get("org.gnome.desktop.background", dark ? "picture-uri-dark" : "picture-uri")) b.pictureUri = *uri;
  if (auto options = get("org.gnome.desktop.background", "picture-options"))
    if (auto style = StyleOfPictureOptions(*options)) b.style = *style;
  if (auto colour = get("org.gnome.desktop.background", "primary-color"))
    if (auto argb = ParseHexColour(*colour)) b.colour = *argb;
  return b;
}

}  // namespace ollindra::wayland
