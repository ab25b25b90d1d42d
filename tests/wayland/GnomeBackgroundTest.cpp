// GNOME's background settings as gsettings prints them, what they choose,
// and the slideshow files a picture URI may name.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

#include "platform/wayland/GnomeBackground.h"
#include "platform/wayland/WallpaperLoader.h"

namespace ollindra::wayland {
namespace {

// Table-driven checks of pure parsing and painting functions: literal input goes in, and an
// optional result is compared, where nullopt means the input was refused. The first tests cover
// the separate readers for a quoted setting, a style word, a colour, a file URI and the desktop's
// name. The slideshow tests then pick one picture path from XML by time and screen size. The last
// test joins style, colour and pixels: a background and its fields become plans, and each plan is
// painted and compared pixel by pixel. No test depends on another or on a running desktop.
TEST(GnomeBackground, VariantStringsAreUnquotedAndUnescaped) {
  const struct {
    const char* text;
    std::optional<std::string> value;
  } cases[] = {
      {"'file:///usr/share/backgrounds/a.jpg'\n", "file:///usr/share/backgrounds/a.jpg"},
      {"  'zoom'  ", "zoom"},
      {"''\n", ""},
      {"\"it's\"\n", "it's"},
      {"'it\\'s'", "it's"},
      {"'a\\\\b'", "a\\b"},
      {"'tab\\there'", "tab\there"},
      {"'caf\\u00e9'", "caf\xc3\xa9"},
      {"'\\U0001F600'", "\xf0\x9f\x98\x80"},
      {"@s 'typed'", "typed"},
      // Not a string, or not one alone.
      {"uint32 5", std::nullopt},
      {"'open", std::nullopt},
      {"'a' 'b'", std::nullopt},
      {"'a'b'", std::nullopt},
      {"'ends\\'", std::nullopt},
      {"'\\q'", std::nullopt},
      {"'\\u12'", std::nullopt},
      {"'\\u0000'", std::nullopt},
      {"'\\ud800'", std::nullopt},
      {"\"mixed'", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseVariantString(c.text), c.value) << c.text;
}

TEST(GnomeBackground, PictureOptionsMapToStyles) {
  using S = WallpaperStyle;
  const struct {
    const char* word;
    // Two layers of optional keep two answers apart. An outer nullopt says the word is unknown, as
    // for "fill" or the wrongly cased "Zoom"; an outer value holding an empty inner one says the
    // word is known and asks for no picture, as "none" does.
    std::optional<std::optional<S>> style;
  } cases[] = {
      {"zoom", S::Fill},         {"scaled", S::Fit},    {"stretched", S::Stretch}, {"wallpaper", S::Tile},
      {"centered", S::Center},   {"spanned", S::Span},  {"none", std::optional<S>()},
      {"Zoom", std::nullopt},    {"", std::nullopt},    {"fill", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(StyleOfPictureOptions(c.word), c.style) << c.word;
}

TEST(GnomeBackground, ColoursAreHexTriples) {
  // The digits split evenly among red, green and blue, and alpha is set to FF. One digit each is
  // doubled, so #1a2 gives 11, AA, 22; four digits each keep the upper byte, so ffff, 8080, 0000
  // give FF, 80, 00. Five digits, a missing # or a digit past f refuse the whole text.
  const struct {
    const char* text;
    std::optional<Argb> colour;
  } cases[] = {
      {"#023c88", 0xFF023C88u}, {"#A0b0C0", 0xFFA0B0C0u}, {"#fff", 0xFFFFFFFFu}, {"#1a2", 0xFF11AA22u},
      {"#ffff80800000", 0xFFFF8000u}, {"023c88", std::nullopt}, {"#023c8", std::nullopt},
      {"#023c8g", std::nullopt}, {"#", std::nullopt}, {"rgb(1,2,3)", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseHexColour(c.text), c.colour) << c.text;
}

TEST(GnomeBackground, OnlyLocalFileUrisGivePaths) {
  // The host must be empty or localhost, and the scheme may be in either case. Percent escapes
  // decode to raw bytes, so %2F becomes a real slash. %00 is refused, as a NUL would end the path
  // early for the system's file calls, and so are a bad or cut escape, a query and a fragment.
  const struct {
    const char* uri;
    std::optional<std::string> path;
  } cases[] = {
      {"file:///usr/share/backgrounds/a.jpg", "/usr/share/backgrounds/a.jpg"},
      {"file://localhost/home/u/b.png", "/home/u/b.png"},
      {"FILE:///x.png", "/x.png"},
      {"file:///home/u/My%20Pictures/%C3%A9t%c3%a9.png", "/home/u/My Pictures/\xc3\xa9t\xc3\xa9.png"},
      {"file:///a%2Fb", "/a/b"},
      {"file://server/share/a.png", std::nullopt},
      {"file:/a.png", std::nullopt},
      {"http://example.org/a.png", std::nullopt},
      {"/usr/share/a.png", std::nullopt},
      {"file:///a%00.png", std::nullopt},
      {"file:///a%zz.png", std::nullopt},
      {"file:///a%4", std::nullopt},
      {"file:///a.png?x=1", std::nullopt},
      {"file:///a.png#frag", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PathOfFileUri(c.uri), c.path) << c.uri;
}

TEST(GnomeBackground, CurrentDesktopNamesGnome) {
  // The value is a list parted by colons, and one entry has to equal GNOME as a whole, whatever
  // its case. That is why ubuntu:GNOME counts while GNOME-Flashback, which merely starts with it,
  // does not. A null pointer stands for an unset variable.
  const struct {
    const char* value;
    bool gnome;
  } cases[] = {{"GNOME", true},         {"ubuntu:GNOME", true}, {"GNOME-Classic:GNOME", true}, {"gnome", true},
               {"GNOME-Flashback", false}, {"KDE", false},       {"sway", false},               {"", false},
               {nullptr, false}};
  for (const auto& c : cases) EXPECT_EQ(DesktopIsGnome(c.value), c.gnome) << (c.value ? c.value : "(unset)");
}

// Local time, as the slideshow's start time is read.
std::time_t Local(int year, int month, int day, int hour, int minute, int second) {
  // Zeroed first, so that no field is left undefined for mktime. The struct counts years from 1900
  // and months from 0, and an isdst of -1 lets mktime work out for itself whether summer time
  // applies, so the cases hold in whichever time zone the tests run.
  std::tm t{};
  t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day;
  t.tm_hour = hour, t.tm_min = minute, t.tm_sec = second, t.tm_isdst = -1;
  return std::mktime(&t);
}

TEST(GnomeBackground, SlideshowShowsThePictureOfTheTime) {
  // One cycle is 3600 + 600 + 3000 = 7200 seconds from 08:00: morning until 09:00, the transition
  // until 09:10, then day until 10:00. At 09:02 the transition is 120 seconds old, under half of
  // 600, so its "from" shows; at 09:08 it is 480 seconds old, so its "to" does. The case two days
  // later is 181800 seconds on, which leaves 1800 after 25 whole cycles: morning again.
  const std::string show = R"(<background>
  <starttime><year>2026</year><month>1</month><day>1</day><hour>8</hour><minute>0</minute><second>0</second></starttime>
  <static><duration>3600.0</duration><file>/p/morning.png</file></static>
  <transition type="overlay"><duration>600</duration><from>/p/morning.png</from><to>/p/day.jpg</to></transition>
  <static><duration>3000</duration><file>
    <size width="1280" height="800">/p/day-1280.jpg</size>
    <size width="1920" height="1080">/p/day-1920.jpg</size>
    <size width="3840" height="2160">/p/day-3840.jpg</size>
  </file></static>
</background>)";
  const struct {
    std::time_t now;
    int width, height;
    std::optional<std::string> path;
  } cases[] = {
      {Local(2026, 1, 1, 8, 30, 0), 1920, 1080, "/p/morning.png"},
      {Local(2026, 1, 1, 9, 2, 0), 1920, 1080, "/p/morning.png"},   // the transition's first half
      {Local(2026, 1, 1, 9, 8, 0), 1920, 1080, "/p/day.jpg"},       // its second half
      {Local(2026, 1, 1, 9, 30, 0), 1920, 1080, "/p/day-1920.jpg"},
      {Local(2026, 1, 1, 9, 30, 0), 1366, 768, "/p/day-1280.jpg"},  // the nearest size
      {Local(2026, 1, 1, 9, 30, 0), 5120, 2880, "/p/day-3840.jpg"},
      {Local(2026, 1, 3, 10, 30, 0), 1920, 1080, "/p/morning.png"}, // two hours a cycle, days later
      {Local(2025, 6, 1, 12, 0, 0), 1920, 1080, "/p/morning.png"},  // before the start: the first
  };
  for (const auto& c : cases)
    EXPECT_EQ(SlideshowPicture(show, c.now, c.width, c.height), c.path) << std::ctime(&c.now);
}

TEST(GnomeBackground, SlideshowWithoutStartTimeOrPictureGivesTheFirstOrNothing) {
  // A file entry may be a URI or a plain path: the URI's %20 and the XML's &amp; are decoded, and
  // a relative path is refused. XML that breaks off yields nothing, even though a path could
  // already be read from it.
  const struct {
    const char* xml;
    std::optional<std::string> path;
  } cases[] = {
      // Debian's own: one static picture in sizes, no start time.
      {"<background><static><duration>8640000.0</duration><file><size width=\"1280\" height=\"800\">"
       "/usr/share/a/1280x800.svg</size><size width=\"1920\" height=\"1080\">/usr/share/a/1920x1080.svg</size>"
       "</file></static></background>",
       "/usr/share/a/1280x800.svg"},
      {"<background><static><duration>10</duration><file>file:///p/a%20b.png</file></static></background>",
       "/p/a b.png"},
      {"<background><static><duration>10</duration><file>/p/a&amp;b.png</file></static></background>", "/p/a&b.png"},
      {"<background><static><duration>10</duration><file>relative.png</file></static></background>", std::nullopt},
      {"<background><static><file>/p/a.png</file></static></background>", std::nullopt},  // no duration
      {"<background></background>", std::nullopt},
      {"<background><static><duration>10</duration><file>/p/a.png", std::nullopt},
      {"not xml at all", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SlideshowPicture(c.xml, 0, 1280, 800), c.path) << c.xml;
}

// Each field gets the colour, and the picture where its style places it on
// that field ("spanned" across both); "none" shows the colour alone.
TEST(GnomeBackground, FieldsShowTheColourAndThePictureWhereItsStylePlacesIt) {
  // Two fields of 4 x 1 lie side by side, and the picture is one red and one green pixel. Centred,
  // it leaves (4 - 2) / 2 = 1 pixel of colour at either end of each field. Spanned, its 2 pixels
  // stretch over all 8, so the first field is wholly red and the second wholly green.
  const Argb c = 0xFF602080u, r = 0xFFFF0000u, g = 0xFF00FF00u;
  Picture picture;
  picture.width = 2, picture.height = 1;
  picture.pixels = {r, g};
  const std::vector<PixelRect> fields = {{0, 0, 4, 1}, {4, 0, 4, 1}};
  const struct {
    const char* name;
    std::optional<WallpaperStyle> style;
    std::vector<Argb> first, second;
  } cases[] = {
      {"none", std::nullopt, {c, c, c, c}, {c, c, c, c}},
      {"centered", WallpaperStyle::Center, {c, r, g, c}, {c, r, g, c}},
      {"wallpaper", WallpaperStyle::Tile, {r, g, r, g}, {r, g, r, g}},
      {"spanned", WallpaperStyle::Span, {r, r, r, r}, {g, g, g, g}},
  };
  for (const auto& k : cases) {
    GnomeBackground background;
    background.style = k.style;
    background.colour = 0x00602080u;  // no alpha said: opaque all the same
    const std::vector<BackdropPlan> plans = BackgroundPlans(background, fields);
    // Has to stop the test on a wrong count, since the plans are indexed below; they come in the
    // order of the fields.
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(*PaintBackground(plans[0], background, &picture), k.first) << k.name;
    EXPECT_EQ(*PaintBackground(plans[1], background, &picture), k.second) << k.name;
    EXPECT_EQ(*PaintBackground(plans[1], background, nullptr), std::vector<Argb>(4, c)) << k.name << ", no picture";
  }
}

}  // namespace
}  // namespace ollindra::wayland
