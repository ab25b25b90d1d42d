// run (--screen WxH | --monitors LAYOUT) --seconds N [--seed N] [--size S
//     --algorithm N --transparent T --fast F --color C --any-key --random]
//     [--escape-at T] [--display-off FROM-TO]
//     [--backdrop FILE [--style STYLE] [--background R,G,B]] --out DIR
// Runs the saver in run mode on the simulated desktop for N seconds of
// virtual time, with the real timer intervals. --screen is one monitor;
// --monitors lays out several: WxH@X,Y for each, joined by '+', in screen
// coordinates (the primary at 0,0; one left of or above it negative), for
// example 1024x768@-1024,-100+1280x800@0,0; a monitor's scale may follow
// as /DPI (24..960; 96 when not given), as in 3840x2160@0,0/192, and its
// wipe strip steps by it. The settings given are stored
// in the simulated registry first (the others at their defaults), so the
// saver loads them as it does on Windows; their options are the settings
// table's (kSettings): a byte setting takes a value, a switch none. Writes a
// PNG of the whole screen (the box around the monitors; where no monitor is,
// a plain grey) at every virtual second and at each moment a wipe starts or
// ends (the first strip to start, the last to finish); with --escape-at it
// presses Escape at that virtual second (milliseconds allowed) and prints
// "closed at S.mmm" when the saver window closes. With --display-off every
// display is powered off at virtual second FROM and on again at TO
// (milliseconds allowed), and it prints the timer ticks and the draws made
// while they were off ("while off: N ticks, N draws").
//
// With --backdrop the saver runs as Windows starts it when the session locks
// on resume: on a desktop of its own ("Screen-saver") that starts empty
// (black), with FILE (a PNG) as the user's wallpaper in STYLE (center, tile,
// stretch, fit, fill or span; fill when not given) over the desktop colour
// R,G,B (black when not given). It prints what the backdrop shows.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/lab/Args.h"
#include "app/lab/Lab.h"
#include "app/lab/Png.h"
#include "backdrop/Backdrop.h"
#include "wallpaper/Wallpaper.h"
#include "platform/sim/SimDesktop.h"
#include "saver/SaverWindow.h"
#include "settings/SettingsTable.h"

namespace ollindra::lab {

namespace {


std::string Seconds(std::uint64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%03llu", static_cast<unsigned long long>(ms / 1000),
                static_cast<unsigned long long>(ms % 1000));
  return text;
}

// Names sort in time order: t00012.345-wipe-start.png.
std::string PictureName(std::uint64_t ms, const char* what) {
  char text[64];
  std::snprintf(text, sizeof text, "t%05llu.%03llu-%s.png", static_cast<unsigned long long>(ms / 1000),
                static_cast<unsigned long long>(ms % 1000), what);
  return text;
}

// A setting's option: its option name in the table, after two dashes.
std::string OptionOf(const SettingRow& row) { return std::string("--") + row.option; }

// The command's own options, then one per setting.
std::vector<OptionSpec> RunOptions() {
  std::vector<OptionSpec> options{{"--screen"},   {"--monitors"}, {"--seconds"},    {"--seed"}, {"--escape-at"}, {"--display-off"},
                                  {"--backdrop"}, {"--style"},    {"--background"}, {"--out"}};
  for (const SettingRow& row : kSettings) options.push_back({OptionOf(row), row.kind == SettingKind::Switch});
  return options;
}

// At most this many monitors; no two may overlap, and the box around them
// keeps within the largest screen the lab takes.
constexpr std::size_t kMaxMonitors = 16;

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return static_cast<long long>(a.left) < static_cast<long long>(b.left) + b.width &&
         static_cast<long long>(b.left) < static_cast<long long>(a.left) + a.width &&
         static_cast<long long>(a.top) < static_cast<long long>(b.top) + b.height &&
         static_cast<long long>(b.top) < static_cast<long long>(a.top) + a.height;
}

// "WxH@X,Y+WxH@X,Y...": the first monitor at 0,0 is the primary.
// The monitors, and the DPI of each in *dpis (96 where none is given).
std::vector<PixelRect> MonitorLayout(const std::string& text, std::vector<int>* dpis) {
  const std::string what = "--monitors";
  std::vector<PixelRect> monitors;
  for (std::string part : SplitList(text, '+')) {
    int dpi = 96;
    if (const auto slash = part.find('/'); slash != std::string::npos) {
      dpi = static_cast<int>(ParseInt(part.substr(slash + 1), 24, 960, what + " DPI"));
      part.resize(slash);
    }
    if (monitors.size() == kMaxMonitors)
      throw UsageError(what + ": at most " + std::to_string(kMaxMonitors) + " monitors");
    const auto at = part.find('@');
    const auto x = part.find_first_of("xX");
    if (at == std::string::npos || x == std::string::npos || x > at)
      throw UsageError(what + ": '" + part + "' is not WIDTHxHEIGHT@LEFT,TOP");
    const std::vector<std::string> corner = SplitList(part.substr(at + 1), ',');
    if (corner.size() != 2) throw UsageError(what + ": '" + part + "' is not WIDTHxHEIGHT@LEFT,TOP");
    const ScreenSize size = ParseScreenSize(part.substr(0, at), what);
    PixelRect m;
    m.width = size.width;
    m.height = size.height;
    m.left = static_cast<int>(ParseInt(corner[0], -kMaxScreenSide, kMaxScreenSide, what + " left"));
    m.top = static_cast<int>(ParseInt(corner[1], -kMaxScreenSide, kMaxScreenSide, what + " top"));
    for (const PixelRect& other : monitors)
      if (Overlap(m, other)) throw UsageError(what + ": '" + part + "' overlaps another monitor");
    monitors.push_back(m);
    dpis->push_back(dpi);
  }
  if (std::none_of(monitors.begin(), monitors.end(), [](const PixelRect& m) { return m.left == 0 && m.top == 0; }))
    throw UsageError(what + ": no monitor at 0,0 (the primary's corner)");
  // Every side is within the largest screen, so the box cannot overflow.
  const PixelRect box = BoxAround(monitors);
  if (box.width > kMaxScreenSide || box.height > kMaxScreenSide)
    throw UsageError(what + ": the monitors span more than " + std::to_string(kMaxScreenSide) + " pixels");
  return monitors;
}

// The settings to store: every one at its default, the ones given changed.
// Byte settings as the registry may hold them: anything 0..255 is run as
// stored, also past the settings window's ranges. A switch given is on.
std::map<std::string, std::uint32_t> StoredSettings(const Options& o) {
  std::map<std::string, std::uint32_t> values;
  for (const SettingRow& row : kSettings) {
    const std::string option = OptionOf(row);
    std::uint32_t value = row.defaultValue;
    if (row.kind == SettingKind::Switch) {
      if (o.Switch(option)) value = 1;
    } else if (o.Has(option)) {
      value = static_cast<std::uint32_t>(o.Int(option, 0, 255));
    }
    values[row.name] = value;
  }
  return values;
}

// The user's desktop as --backdrop, --style and --background describe it.
struct BackdropOptions {
  std::string file;
  WallpaperStyle style = WallpaperStyle::Fill;
  std::optional<std::string> background;  // "R G B", as the registry holds it
};

std::optional<BackdropOptions> BackdropOf(const Options& o) {
  if (!o.Has("--backdrop")) {
    for (const char* option : {"--style", "--background"})
      if (o.Has(option)) throw UsageError(std::string(option) + " needs --backdrop");
    return std::nullopt;
  }
  BackdropOptions b;
  b.file = o.Text("--backdrop");
  if (o.Has("--style")) {
    const auto style = WallpaperStyleNamed(o.Text("--style"));
    if (!style)
      throw UsageError("--style: '" + o.Text("--style") + "' is not center, tile, stretch, fit, fill or span");
    b.style = *style;
  }
  if (o.Has("--background")) {
    const std::vector<std::string> parts = SplitList(o.Text("--background"), ',');
    if (parts.size() != 3) throw UsageError("--background: '" + o.Text("--background") + "' is not R,G,B");
    std::string rgb;
    for (const std::string& part : parts)
      rgb += (rgb.empty() ? "" : " ") + std::to_string(ParseInt(part, 0, 255, "--background"));
    b.background = rgb;
  }
  return b;
}

// Sets the simulated desktop up as Windows' own desktop for a saver that
// locks the session: black, named "Screen-saver", the wallpaper settings in
// the user's registry, and the PNG reader. A file that cannot be read is
// told in *why.
void SetUpBackdrop(sim::SimDesktop& desk, const BackdropOptions& b, std::string* why) {
  desk.SetDesktopName("Screen-saver");
  desk.SetWallpaper(b.file);
  const WallpaperCodes codes = WallpaperCodesOf(b.style);
  desk.Reg().SetString(kDesktopSettingsPath, "WallpaperStyle", std::to_string(codes.wallpaperStyle));
  desk.Reg().SetString(kDesktopSettingsPath, "TileWallpaper", codes.tileWallpaper ? "1" : "0");
  if (b.background) desk.Reg().SetString(kColourSettingsPath, "Background", *b.background);
  desk.SetPictureReader([why](const std::string& path) -> std::optional<sim::SimPicture> {
    Image image;
    if (!ReadPng(path, &image, why, kMaxWallpaperSide, kMaxWallpaperPixels)) return std::nullopt;
    return sim::SimPicture{image.width, image.height, std::move(image.pixels)};
  });
}

int RunRun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Options o(args, RunOptions());
  const std::optional<BackdropOptions> backdrop = BackdropOf(o);
  if (o.Has("--screen") && o.Has("--monitors")) throw UsageError("--screen and --monitors: give one of them");
  std::vector<PixelRect> monitors;
  std::vector<int> dpis;
  if (o.Has("--monitors")) {
    monitors = MonitorLayout(o.Text("--monitors"), &dpis);
  } else {
    const ScreenSize s = o.Screen();
    monitors.push_back(PixelRect{0, 0, s.width, s.height});
  }
  const auto seconds = static_cast<std::uint64_t>(o.Int("--seconds", 1, 3600));
  const std::string dir = o.Text("--out");
  std::optional<std::uint64_t> escapeAt;
  if (o.Has("--escape-at")) {
    const long double t = ParseReal(o.Text("--escape-at"), "--escape-at");
    if (!(t >= 0) || t > 3600) throw UsageError("--escape-at: a time 0..3600 seconds, got " + o.Text("--escape-at"));
    escapeAt = static_cast<std::uint64_t>(std::llround(t * 1000));
  }
  std::optional<std::pair<std::uint64_t, std::uint64_t>> displayOff;
  if (o.Has("--display-off")) {
    const std::string text = o.Text("--display-off");
    const std::size_t dash = text.find('-', 1);
    const std::string why = "--display-off: FROM-TO, two times 0..3600 seconds, FROM < TO, got " + text;
    if (dash == std::string::npos) throw UsageError(why);
    const long double from = ParseReal(text.substr(0, dash), "--display-off");
    const long double to = ParseReal(text.substr(dash + 1), "--display-off");
    if (!(from >= 0) || !(to > from) || to > 3600) throw UsageError(why);
    displayOff = std::make_pair(static_cast<std::uint64_t>(std::llround(from * 1000)),
                                static_cast<std::uint64_t>(std::llround(to * 1000)));
  }
  // Every option is checked before anything is written.
  const std::map<std::string, std::uint32_t> stored = StoredSettings(o);

  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    err << "ollindra-lab run: cannot make " << dir << ": " << ec.message() << '\n';
    return kExitFailure;
  }

  // Without a backdrop the desktop shows its usual picture; with one it
  // starts black, as a desktop of the saver's own does.
  auto deskOwner = backdrop ? std::make_unique<sim::SimDesktop>(
                                  monitors, [](int, int, int, int) { return MakeArgb(255, 0, 0, 0); })
                            : std::make_unique<sim::SimDesktop>(monitors);
  sim::SimDesktop& desk = *deskOwner;
  const PixelRect box = desk.VirtualScreen();
  desk.SetClockSeed(o.Seed("--seed", 1));
  // The layout has its primary at 0,0 already, so the desktop lists every
  // monitor where it was given, the primary moved to the front.
  const std::vector<PixelRect> listed = desk.Monitors();
  for (std::size_t i = 0; i < dpis.size(); ++i) {
    const auto at = std::find(listed.begin(), listed.end(), monitors[i]);
    if (at != listed.end()) desk.SetMonitorDpi(static_cast<std::size_t>(at - listed.begin()), dpis[i]);
  }
  std::string unreadable;
  if (backdrop) SetUpBackdrop(desk, *backdrop, &unreadable);
  for (const auto& [name, value] : stored) desk.Reg().SetDword(kSettingsKeyPath, name, value);

  int pictures = 0;
  std::string failure;
  auto shoot = [&](const char* what) {
    if (!failure.empty()) return;
    Image image;
    image.width = box.width;
    image.height = box.height;
    image.pixels = desk.Screenshot();
    std::string why;
    if (WritePng((std::filesystem::path(dir) / PictureName(desk.NowMs(), what)).string(), image, &why))
      ++pictures;
    else
      failure = why;
  };

  RegistrySettingsStore store(desk.Reg(), desk.Errors());
  auto saver = std::make_unique<SaverWindow>(store, desk);
  for (const std::string& text : desk.Errors().shown) err << "error box: " << text << '\n';
  if (backdrop) {
    if (!saver->Backdrops().empty() && saver->Backdrops().front()->ShowsPicture())
      out << "backdrop: " << backdrop->file << ", " << WallpaperStyleName(backdrop->style) << '\n';
    else
      out << "backdrop: the desktop colour alone (" << (unreadable.empty() ? "no picture" : unreadable) << ")\n";
  }

  bool wiping = false;
  desk.afterEvent = [&] {
    const bool now = saver->Monitors().Wiping();
    if (now != wiping) shoot(now ? "wipe-start" : "wipe-end");
    wiping = now;
  };

  shoot("second");
  // The moments something happens from outside, in time order (at the same
  // moment, in the order listed).
  std::vector<std::pair<std::uint64_t, std::function<void()>>> moments;
  if (displayOff) {
    moments.emplace_back(displayOff->first, [&desk] { desk.SetDisplaysOn(false); });
    moments.emplace_back(displayOff->second, [&desk] { desk.SetDisplaysOn(true); });
  }
  if (escapeAt) moments.emplace_back(*escapeAt, [&desk] { desk.PressKey(Key::Escape); });
  std::stable_sort(moments.begin(), moments.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::size_t nextMoment = 0;
  for (std::uint64_t second = 1; second <= seconds && !desk.LoopEnded(); ++second) {
    const std::uint64_t end = second * 1000;
    while (nextMoment < moments.size() && moments[nextMoment].first <= end && !desk.LoopEnded()) {
      desk.AdvanceMs(moments[nextMoment].first - desk.NowMs());
      if (!desk.LoopEnded()) moments[nextMoment].second();
      ++nextMoment;
    }
    if (!desk.LoopEnded()) desk.AdvanceMs(end - desk.NowMs());
    if (!desk.LoopEnded()) shoot("second");
  }
  desk.afterEvent = nullptr;
  // Read before the saver goes: tearing it down destroys its window too.
  const std::optional<std::uint64_t> closedAt = desk.ClosedAtMs();
  const int ticksOff = desk.TicksUnseen();
  const long long drawsOff = desk.DrawsUnseen();
  saver.reset();

  if (!failure.empty()) {
    err << "ollindra-lab run: " << failure << '\n';
    return kExitFailure;
  }
  out << "wrote " << pictures << " pictures to " << dir << '\n';
  if (closedAt) out << "closed at " << Seconds(*closedAt) << '\n';
  if (displayOff) out << "while off: " << ticksOff << " ticks, " << drawsOff << " draws\n";
  return kExitOk;
}

}  // namespace

}  // namespace ollindra::lab

OLLINDRA_LAB_COMMAND(Run, {"run",
                           "(--screen WxH | --monitors WxH@X,Y[/DPI]+...) --seconds N [--seed N] [--size S "
                           "--algorithm N --transparent T --fast F --color C --any-key --random] [--escape-at T] "
                           "[--display-off FROM-TO] [--backdrop FILE [--style STYLE] [--background R,G,B]] --out DIR",
                           &ollindra::lab::RunRun})
