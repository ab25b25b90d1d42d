// The rigs the tests, the benchmarks and the fuzz targets set up, written
// once: screens, an engine field with the saver's part of the tick, and the
// saver and the settings window on the simulated desktop, each torn down in
// the right order. No test framework in here, so the benchmarks and the
// Windows timing program use it too.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/FastSnowflake.h"
#include "engine/FrameTick.h"
#include "engine/Geometry.h"
#include "engine/Patterns.h"
#include "engine/SnowField.h"
#include "platform/sim/MemoryScreen.h"
#include "platform/sim/SimControls.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SizeOnlyScreen.h"
#include "saver/SaverWindow.h"
#include "saver/WipeStrip.h"
#include "settings/SettingsTable.h"
#include "settings/SettingsStore.h"
#include "settingswindow/SettingsWindow.h"

#ifdef OLLINDRA_HAVE_LAB
#include <sstream>

#include "app/lab/Lab.h"
#endif

namespace ollindra::testing {

// The seed of every rig that is not given one.
constexpr std::uint64_t kFixedSeed = 20240611;

// --- Screens -------------------------------------------------------------------

// The in-memory screen of the given size, showing the default desktop.
inline sim::MemoryScreen MakeScreen(int width, int height) {
  return sim::MemoryScreen(width, height,
                           [width, height](int x, int y) { return sim::DefaultDesktop(x, y, width, height); });
}

// --- The engine on its own -------------------------------------------------------

// The settings a test's own field reads, made for it on first use (a fresh
// field reads kZeroSettings) and kept for the life of the test program, so
// a field moved out of a helper still finds them.
inline Settings& SettingsOf(SnowField& f) {
  static std::deque<Settings> made;
  if (f.Settings == &kZeroSettings) {
    made.emplace_back();
    f.Settings = &made.back();
  }
  return const_cast<Settings&>(*f.Settings);
}

// The saver window's part of UpScreen for an engine without a saver: the
// next layout, counted. The timer and the wipe are not the engine's
// business.
class RelayoutHost final : public TickHost {
 public:
  explicit RelayoutHost(SnowField& f) : f_(f) {}
  void UpScreen() override {
    ++calls;
    UpAlgorithm(f_);
  }
  long long calls = 0;

 private:
  SnowField& f_;
};

// A field with a sprite of side F on a screen 10 F wide and 6 F high (Size
// 20: ten columns, so CellSize = F), with the worked example's parameters and
// a coloured scheme; its drawing objects made, nothing rendered yet.
struct SpriteRig {
  sim::MemoryScreen screen;
  Settings settings;
  SnowField f;

  explicit SpriteRig(int side) : screen(MakeScreen(10 * side, 6 * side)) {
    f.Settings = &settings;
    f.Display = &screen;
    settings.Size = 20;
    UpGeometry(f);
    CreateDrawingObjects(f);
    f.ParamA = 0.5L;
    f.ParamB = 0.5L;
    f.ParamC = 0.5L;
    settings.Transparent = 10;
    settings.Color_s = 1;
  }
};

// The saver's engine on an in-memory screen, pattern 1 (a fresh flake at
// every cell, the most rendering any pattern asks for); a completed pattern
// is laid out again at once, as UpScreen does, without the wipe.
struct TickRig {
  sim::MemoryScreen screen;
  Settings settings;
  SnowField f;
  RelayoutHost host{f};

  TickRig(int width, int height, int size, int scheme) : screen(MakeScreen(width, height)) {
    f.Settings = &settings;
    f.Display = &screen;
    settings.Size = static_cast<std::uint8_t>(size);
    settings.Algorithm = 1;
    settings.Transparent = 10;
    settings.Color_s = static_cast<std::uint8_t>(scheme);
    f.Rng.Seed(kFixedSeed);
    UpGeometry(f);
    CreateDrawingObjects(f);
    UpAlgorithm(f);
    f.ParamA = f.ParamB = f.ParamC = 0.5L;
    Snowflake(f);
  }

  void Tick() { FrameTick(f, host); }
};

// Runs ticks until the next one is of the asked kind: phase 0 (a fresh
// render, the bitmap rebuild and a draw) or one of phases 1 to 4 (a draw).
inline void TickUntil(TickRig& rig, bool phaseZero) {
  while ((rig.f.Phase == 0) != phaseZero) rig.Tick();
}

// --- The saver and the settings window on the simulated desktop ------------------

// The desktop and the settings stored in its simulated registry, which is
// the saver's settings store. The desktop shows the default picture, or
// `desktop`.
struct DesktopRig {
  sim::SimDesktop desk;
  RegistrySettingsStore store{desk.Reg(), desk.Errors()};

  DesktopRig(int width, int height, std::uint64_t seed) : desk(width, height) { desk.SetClockSeed(seed); }
  DesktopRig(int width, int height, std::function<Argb(int, int)> desktop, std::uint64_t seed)
      : desk(width, height, std::move(desktop)) {
    desk.SetClockSeed(seed);
  }
  // A desktop of several monitors (SimDesktop's rules).
  DesktopRig(const std::vector<PixelRect>& monitors, std::uint64_t seed) : desk(monitors) {
    desk.SetClockSeed(seed);
  }

  // Stores all seven settings: the defaults, with the given ones changed.
  void StoreSettings(const std::map<std::string, std::uint32_t>& changes = {}) {
    for (const SettingRow& row : kSettings) {
      const auto it = changes.find(row.name);
      desk.Reg().SetDword(kSettingsKeyPath, row.name, it != changes.end() ? it->second : row.defaultValue);
    }
  }
};

// The saver in run mode. Members are destroyed bottom up: the saver (its
// fields' bitmaps and graphics belong to the screen), then the desktop.
struct SaverRig : DesktopRig {
  std::unique_ptr<SaverWindow> saver;

  SaverRig(int width, int height, std::uint64_t seed = kFixedSeed) : DesktopRig(width, height, seed) {}
  SaverRig(int width, int height, std::function<Argb(int, int)> desktop, std::uint64_t seed = kFixedSeed)
      : DesktopRig(width, height, std::move(desktop), seed) {}
  explicit SaverRig(const std::vector<PixelRect>& monitors, std::uint64_t seed = kFixedSeed)
      : DesktopRig(monitors, seed) {}
  ~SaverRig() { saver.reset(); }

  SaverWindow& Start() {
    saver = std::make_unique<SaverWindow>(store, desk);
    return *saver;
  }

  SaverWindow& Saver() { return *saver; }
  // The leading monitor's field, and the settings every field reads.
  SnowField& Field() { return saver->Monitors().Leader().Field(); }
  Settings& CurrentSettings() { return saver->CurrentSettings(); }

  // Runs until the current strip has finished (or the program ended).
  bool RunWipeToEnd(std::uint64_t limitMs = 60000) {
    return desk.AdvanceUntil([this] { return saver->Monitors().Leader().CurrentStrip() == nullptr; }, limitMs);
  }
};

// The saver itself over `count` monitors of width x height side by side on
// the simulated desktop, pattern 1: one tick of its snow timer
// (SaverWindow::OnSnowTimer) steps every monitor's field, and the fields
// render through one set of worker threads, as in the real saver.
struct MonitorsTickRig : SaverRig {
  static std::vector<PixelRect> SideBySide(int count, int width, int height) {
    std::vector<PixelRect> monitors;
    for (int i = 0; i < count; ++i) monitors.push_back(PixelRect{i * width, 0, width, height});
    return monitors;
  }

  MonitorsTickRig(int count, int width, int height, int size, int scheme)
      : SaverRig(SideBySide(count, width, height)) {
    StoreSettings({{"Size", static_cast<std::uint32_t>(size)},
                   {"Algorithm", 1},
                   {"Color_s", static_cast<std::uint32_t>(scheme)}});
    Start();
  }

  void Tick() { saver->OnSnowTimer(); }

  // Which field makes its phase-0 tick (the render, the rebuild) on the next
  // tick: the primary, the second monitor's (the saver keeps the two apart,
  // so the primary is then in another phase), or none.
  enum class PhaseZero { Primary, Second, None };
  bool Next(PhaseZero which) const {
    const bool primary = saver->Monitors().Leader().Field().Phase == 0;
    const bool second = saver->Monitors().Count() > 1 && saver->Monitors().At(1).Field().Phase == 0 &&
                        !saver->Monitors().At(1).CurrentStrip();
    switch (which) {
      case PhaseZero::Primary: return primary;
      case PhaseZero::Second: return second && !primary;
      case PhaseZero::None: break;
    }
    for (int i = 0; i < saver->Monitors().Count(); ++i)
      if (saver->Monitors().At(i).Field().Phase == 0) return false;
    return true;
  }
};

// Runs ticks until the next one is of the asked kind; a completed pattern's
// wipes are run to their end on the desktop's clock first, as in the saver.
inline void TickUntil(MonitorsTickRig& rig, MonitorsTickRig::PhaseZero which) {
  for (;;) {
    if (rig.saver->Monitors().Wiping())
      rig.desk.AdvanceUntil([&rig] { return !rig.saver->Monitors().Wiping(); }, 600000);
    if (rig.Next(which)) return;
    rig.Tick();
  }
}

// The settings window over the live saver it creates. Destroyed bottom up:
// the window (and the saver it made), the forms, the desktop.
struct SettingsRig : DesktopRig {
  sim::SimForms forms{desk};
  std::unique_ptr<SettingsWindow> settings;

  SettingsRig(int width, int height, std::uint64_t seed = kFixedSeed) : DesktopRig(width, height, seed) {}
  SettingsRig(int width, int height, std::function<Argb(int, int)> desktop, std::uint64_t seed = kFixedSeed)
      : DesktopRig(width, height, std::move(desktop), seed) {}
  explicit SettingsRig(const std::vector<PixelRect>& monitors, std::uint64_t seed = kFixedSeed)
      : DesktopRig(monitors, seed) {}
  ~SettingsRig() { settings.reset(); }

  SettingsWindow& Start() {
    settings = std::make_unique<SettingsWindow>(store, desk, forms, desk.Errors());
    return *settings;
  }

  // The saver the window made, whole (the window itself sees it only as a
  // RunningSaver).
  SaverWindow& Saver() { return dynamic_cast<SaverWindow&>(settings->Saver()); }
  SnowField& Field() { return Saver().Monitors().Leader().Field(); }
  Settings& CurrentSettings() { return Saver().CurrentSettings(); }
  sim::SimForm& Form() { return *forms.Last(); }
  static sim::SimTrackBar& Bar(TrackBar& bar) { return dynamic_cast<sim::SimTrackBar&>(bar); }
  static sim::SimCheckBox& Box(CheckBox& box) { return dynamic_cast<sim::SimCheckBox&>(box); }
  // The slider that shows a byte setting, as the user works it.
  sim::SimTrackBar& Slider(const SettingRow& setting) { return Bar(settings->SliderFor(setting)); }

  // Runs until no wipe runs (or the program ended).
  bool RunWipeToEnd(std::uint64_t limitMs = 60000) {
    return desk.AdvanceUntil([this] { return Saver().Monitors().Leader().CurrentStrip() == nullptr; }, limitMs);
  }
};

#ifdef OLLINDRA_HAVE_LAB
// --- The lab -----------------------------------------------------------------------

struct LabResult {
  int code;
  std::string out;
  std::string err;
};

// One lab command line (the words after the program's name), its exit code
// and what it printed.
inline LabResult RunLabWords(const std::vector<std::string>& words) {
  std::ostringstream out, err;
  const int code = lab::RunLab(words, out, err);
  return {code, out.str(), err.str()};
}
#endif

}  // namespace ollindra::testing
