// preview-slots --window WxH
// Prints "GridRows CellSize RingLast" of the preview laid out in a window of
// that size, then one line "i X Y" per ring slot: the slot's top-left corner.
//
// preview --window WxH --steps N [--seed S] [--as-window] --out FILE.png
// Sets the preview up, runs N flake steps and writes PreviewBitmap as it is
// (flake pixels white with their alpha). With --as-window it writes what the
// window shows instead: the paints that bring about those N steps, plus the
// four that follow the last one, blended onto the window one after another.
//
// preview-run --window WxH --ms N [--seed S] [--key-at T [--refuse]] --out FILE.png
// Runs preview mode in a simulated window for N milliseconds of virtual time
// with its real pacing: the drawing thread's repaint requests every 10 ms,
// the 30 ms pause after each paint, a flake every fifth paint. S is the
// clock's seed. --key-at presses a key at T milliseconds, which the password
// check allows (or with --refuse refuses). Writes what the window shows at
// the end and prints "paints P", "flakes F", "first-flake-ms T" (when there
// was one), "invalidations I", "password-checks C" and, when the preview
// ended, "ended-ms T".
#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "app/lab/Args.h"
#include "app/lab/Lab.h"
#include "app/lab/Png.h"
#include "engine/SnowField.h"
#include "platform/sim/MemoryScreen.h"
#include "platform/sim/SimPreviewWindow.h"
#include "preview/PreviewEngine.h"
#include "preview/PreviewWindow.h"

namespace ollindra::lab {

namespace {

// The preview copes with any window, empty ones included, so a side of 0 is
// accepted here (unlike the screens of the other commands).
ScreenSize WindowOf(const Options& o) {
  const std::string name = "--window";
  const std::string text = o.Text(name);
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos) throw UsageError(name + ": '" + text + "' is not WIDTHxHEIGHT");
  ScreenSize s;
  s.width = static_cast<int>(ParseInt(text.substr(0, x), 0, kMaxScreenSide, name + " width"));
  s.height = static_cast<int>(ParseInt(text.substr(x + 1), 0, kMaxScreenSide, name + " height"));
  return s;
}

// The preview's state with bitmaps from an in-memory screen, so the pixels can
// be read back.
struct LabPreview {
  sim::MemoryScreen factory{1, 1, [](int, int) { return Argb{0}; }};
  SnowField f;
  PreviewField p;

  LabPreview(const ScreenSize& window, std::uint64_t seed) {
    f.Rng.Seed(seed);
    PreviewSetUp(f, p, window.width, window.height, [this](int w, int h) { return factory.NewBitmap(w, h); });
  }
};

int RunPreviewSlots(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
  const Options o(args, {{"--window"}});
  const LabPreview v(WindowOf(o), 0);
  out << v.f.GridRows << ' ' << v.f.CellSize << ' ' << v.p.RingLast << '\n';
  for (int i = 0; i <= v.p.RingLast; ++i) out << i << ' ' << v.p.RingX[i] << ' ' << v.p.RingY[i] << '\n';
  return kExitOk;
}

int RunPreview(const std::vector<std::string>& args, std::ostream&, std::ostream&) {
  const Options o(args, {{"--window"}, {"--steps"}, {"--seed"}, {"--as-window", true}, {"--out"}});
  const ScreenSize window = WindowOf(o);
  const long long steps = o.Int("--steps", 0, 1000000);
  const std::uint64_t seed = o.Seed("--seed", 1);
  const bool asWindow = o.Switch("--as-window");
  const std::string path = o.Text("--out");
  if (window.width == 0 || window.height == 0)
    throw UsageError("--window: an empty window gives no picture to write to " + path);

  LabPreview v(window, seed);
  Image image(window.width, window.height);
  if (asWindow) {
    // The window starts black; the first paint covers it with the opaque
    // background, as it does on the desktop.
    sim::MemoryScreen shown(window.width, window.height, [](int, int) { return MakeArgb(255, 0, 0, 0); });
    const auto graphics = shown.NewGraphics();
    for (long long paint = 0; paint < 5 * (steps + 1); ++paint) PreviewPaint(v.f, v.p, *graphics);
    image.pixels = shown.Pixels();
  } else {
    for (long long i = 0; i < steps; ++i) PreviewStep(v.f, v.p);
    const auto& bitmap = static_cast<const sim::MemoryBitmap&>(*v.p.PreviewBitmap);
    for (int y = 0; y < window.height; ++y)
      for (int x = 0; x < window.width; ++x) image.Set(x, y, bitmap.Pixel(x, y));
  }

  std::string error;
  if (!WritePng(path, image, &error)) throw std::runtime_error(error);
  return kExitOk;
}

int RunPreviewRun(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
  const Options o(args, {{"--window"}, {"--ms"}, {"--seed"}, {"--key-at"}, {"--refuse", true}, {"--out"}});
  const ScreenSize size = WindowOf(o);
  const auto ms = static_cast<std::uint64_t>(o.Int("--ms", 1, 3600000));
  const std::uint64_t seed = o.Seed("--seed", 1);
  std::optional<std::uint64_t> keyAt;
  if (o.Has("--key-at")) keyAt = static_cast<std::uint64_t>(o.Int("--key-at", 0, static_cast<long long>(ms)));
  const bool refuse = o.Switch("--refuse");
  const std::string path = o.Text("--out");
  if (size.width == 0 || size.height == 0)
    throw UsageError("--window: an empty window gives no picture to write to " + path);

  // Members go bottom up: the behaviour, whose bitmap belongs to the
  // window's surface, before the window.
  sim::SimPreviewWindow window(size.width, size.height);
  SnowField field;
  PreviewWindow preview(field, window);
  window.SetClockSeed(seed);
  window.SetPasswordAnswer(!refuse);

  // A flake step resets the paint count from 5; the paint that runs it then
  // counts itself.
  long long flakes = 0;
  std::optional<std::uint64_t> firstFlake;
  int paintCount = 0;
  window.afterEvent = [&] {
    const int now = preview.Animation().PaintCount;
    if (paintCount == 5 && now == 1) {
      ++flakes;
      if (!firstFlake) firstFlake = window.NowMs();
    }
    paintCount = now;
  };

  window.Start(preview);
  if (keyAt) {
    window.AdvanceMs(*keyAt);
    window.PressKey();
  }
  window.AdvanceMs(ms - window.NowMs());
  window.afterEvent = nullptr;

  Image image(size.width, size.height);
  image.pixels = window.Surface().Pixels();
  std::string error;
  if (!WritePng(path, image, &error)) throw std::runtime_error(error);

  out << "paints " << window.PaintTimes().size() << '\n';
  out << "flakes " << flakes << '\n';
  if (firstFlake) out << "first-flake-ms " << *firstFlake << '\n';
  out << "invalidations " << window.InvalidateTimes().size() << '\n';
  out << "password-checks " << window.PasswordChecks() << '\n';
  if (window.EndedAtMs()) out << "ended-ms " << *window.EndedAtMs() << '\n';
  return kExitOk;
}

}  // namespace

}  // namespace ollindra::lab

OLLINDRA_LAB_COMMAND(PreviewSlots, {"preview-slots", "--window WxH", &ollindra::lab::RunPreviewSlots})
OLLINDRA_LAB_COMMAND(Preview, {"preview", "--window WxH --steps N [--seed S] [--as-window] --out FILE.png",
                               &ollindra::lab::RunPreview})
OLLINDRA_LAB_COMMAND(PreviewRun, {"preview-run", "--window WxH --ms N [--seed S] [--key-at T [--refuse]] --out FILE.png",
                                  &ollindra::lab::RunPreviewRun})
