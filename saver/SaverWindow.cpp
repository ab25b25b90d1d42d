#include "saver/SaverWindow.h"

#include <algorithm>

#include "engine/Drift.h"
#include "engine/FastSnowflake.h"
#include "engine/Geometry.h"
#include "engine/Patterns.h"
#include "saver/WipeStrip.h"
#include "settings/Settings.h"

namespace ollindra {

SaverWindow::SaverWindow(SnowField& field, Platform& platform)
    : field_(field), platform_(platform), self_(std::make_shared<SaverWindow*>(this)) {
  window_ = platform_.NewSaverWindow(*this);
  timer_ = platform_.NewTimer(kSnowTimerDesignInterval, [this] { OnSnowTimer(); });
  monitors_.push_back(std::make_unique<MonitorSnow>(*this, field_, platform_.GetScreen()));
  StartUp();
}

// Strips first: a strip's window and timer go before the saver's own, and
// before the monitors they sweep.
SaverWindow::~SaverWindow() { strips_.clear(); }

void SaverWindow::StartUp() {
  LoadSettings(field_, platform_.GetRegistry(), platform_.GetErrorBox());
  startSeed_ = platform_.ClockSeed();
  field_.Rng.Seed(startSeed_);
  // On a desktop of its own, the user's wallpaper goes down before the first
  // flake does.
  backdrops_ = LayBackdrops(platform_);
  SetUpGeometry(*monitors_.front());
  timer_->SetInterval(SnowTimerInterval(field_.Fast));
  field_.WipeInterval = kWipeIntervalNormal;
  FirstLayout(field_);
  AddFurtherMonitors();
  platform_.SetScreenSaverRunning(true);
}

void SaverWindow::SetUpGeometry(MonitorSnow& monitor) {
  SnowField& f = monitor.Field();
  // The engine measures the screen through Display, so the screen is bound
  // before the geometry is computed; the drawing objects follow it.
  f.Display = &monitor.GetScreen();
  UpGeometry(f);
  CreateDrawingObjects(f);
}

void SaverWindow::FirstLayout(SnowField& f) {
  ollindra::UpAlgorithm(f);
  // After the layout, so the drifts a pattern sets for itself are replaced.
  DrawDriftRates(f);
  f.ParamA = f.Rng.Fraction(12000);
  f.ParamB = f.Rng.Fraction(14000);
  f.ParamC = f.Rng.Fraction(16000);
  Snowflake(f);
}

void SaverWindow::AddFurtherMonitors() {
  const std::vector<MonitorRect> rects = platform_.Monitors();
  for (std::size_t i = 1; i < rects.size(); ++i) AddMonitor(rects[i]);
}

// A further field starts as the primary's did, from the settings in use
// and a random stream of its own. It renders through the primary's
// renderer: one set of worker threads serves every field, one render at a
// time.
void SaverWindow::AddMonitor(const MonitorRect& rect) {
  std::unique_ptr<Screen> screen = platform_.NewMonitorScreen(rect);
  if (!screen) return;
  auto monitor = std::make_unique<MonitorSnow>(*this, std::move(screen), rect);
  SnowField& f = monitor->Field();
  TakeSettings(field_, f);
  f.Rng.Seed(MonitorStreamSeed(startSeed_, ++streams_));
  f.Renderer = field_.Renderer;
  SetUpGeometry(*monitor);
  FirstLayout(f);
  monitors_.push_back(std::move(monitor));
}

void SaverWindow::HandleKey(std::uint16_t Key) {
  if (field_.Key_Exit || Key == kVirtualKeyEscape) Close();
}

// A refused close lays out and wipes every monitor; in run mode the last
// of those wipes to end closes the saver.
void SaverWindow::QueryClose(bool& CanClose) {
  if (field_.ExitPending) return;
  CanClose = false;
  for (const auto& monitor : monitors_) UpScreen(*monitor);
  if (!field_.SettingsMode) field_.ExitPending = true;
}

void SaverWindow::OnClosed() { platform_.SetScreenSaverRunning(false); }

// A phase-0 tick is the costly one (a fresh sprite, the bitmap rebuilt),
// so the fields' phase-0 ticks are kept apart: a further field whose
// phase-0 tick falls on a tick where the primary, or a further field before
// it, makes one sits this tick out, once per flake. The fields then settle
// into phases of their own and a tick carries one such render where it
// would carry one per monitor. The primary never waits.
void SaverWindow::OnSnowTimer() {
  bool phaseZeroTaken = field_.Phase == 0;
  ollindra::FrameTick(field_, *this);
  for (std::size_t i = 1; i < monitors_.size(); ++i) {
    MonitorSnow& monitor = *monitors_[i];
    if (monitor.CurrentStrip()) continue;
    const bool phaseZero = monitor.Field().Phase == 0;
    if (phaseZero && phaseZeroTaken && !monitor.Waited()) {
      monitor.SetWaited(true);
      continue;
    }
    monitor.SetWaited(false);
    phaseZeroTaken = phaseZeroTaken || phaseZero;
    ollindra::FrameTick(monitor.Field(), monitor);
  }
}

void SaverWindow::UpScreen() { UpScreen(*monitors_.front()); }

void SaverWindow::UpScreen(MonitorSnow& monitor) {
  LayOut(monitor);
  if (monitor.IsPrimary()) timer_->SetEnabled(false);
  StartStrip(monitor);
}

void SaverWindow::OnDisplayChange() {
  timer_->SetEnabled(false);
  // Backdrops for the new set of monitors.
  backdrops_.clear();
  backdrops_ = LayBackdrops(platform_);
  // The further monitors of the old set go, and their strips with them. A
  // strip that has finished is already on its way to its release and is
  // left to it.
  strips_.erase(std::remove_if(strips_.begin(), strips_.end(),
                               [](const std::unique_ptr<WipeStrip>& s) {
                                 return !s->Finished() && !s->Monitor().IsPrimary();
                               }),
                strips_.end());
  monitors_.resize(1);
  ollindra::ChangeSize(field_);
  AddFurtherMonitors();
  StartWipe();
}

void SaverWindow::Close() {
  if (!IsOpen()) return;
  bool CanClose = true;
  QueryClose(CanClose);
  if (!CanClose) return;
  OnClosed();
  window_->Destroy();
}

void SaverWindow::LayOut(MonitorSnow& monitor) {
  if (!monitor.IsPrimary()) TakeSettings(field_, monitor.Field());
  ollindra::UpAlgorithm(monitor.Field());
  // The primary's settings are the ones shown; a random layout may have
  // changed its Algorithm.
  if (monitor.IsPrimary() && layoutObserver_) layoutObserver_();
}

void SaverWindow::UpAlgorithm() {
  for (const auto& monitor : monitors_) LayOut(*monitor);
}

void SaverWindow::ChangeSize() {
  for (const auto& monitor : monitors_) {
    if (!monitor->IsPrimary()) TakeSettings(field_, monitor->Field());
    ollindra::ChangeSize(monitor->Field());
  }
}

void SaverWindow::StartWipe() {
  for (const auto& monitor : monitors_) StartStrip(*monitor);
}

void SaverWindow::StartStrip(MonitorSnow& monitor) {
  strips_.push_back(std::make_unique<WipeStrip>(*this, monitor, platform_));
  monitor.SetCurrentStrip(strips_.back().get());
}

bool SaverWindow::Wiping() const {
  return std::any_of(monitors_.begin(), monitors_.end(),
                     [](const std::unique_ptr<MonitorSnow>& m) { return m->CurrentStrip() != nullptr; });
}

void SaverWindow::EndWipe(MonitorSnow& monitor) {
  if (field_.ExitPending) {
    const bool othersWiping = std::any_of(monitors_.begin(), monitors_.end(), [&](const std::unique_ptr<MonitorSnow>& m) {
      return m.get() != &monitor && m->CurrentStrip() != nullptr;
    });
    if (!othersWiping) Close();
  } else if (monitor.IsPrimary()) {
    timer_->SetEnabled(true);
  }
  if (monitor.IsPrimary()) field_.WipeInterval = kWipeIntervalNormal;
}

void SaverWindow::StripFinished(WipeStrip& strip) {
  MonitorSnow& monitor = strip.Monitor();
  if (monitor.CurrentStrip() == &strip) monitor.SetCurrentStrip(nullptr);
  std::weak_ptr<SaverWindow*> self = self_;
  const WipeStrip* finished = &strip;
  platform_.RunLater([self, finished] {
    if (auto form = self.lock()) (*form)->ReleaseStrip(finished);
  });
}

void SaverWindow::ReleaseStrip(const WipeStrip* strip) {
  const auto it = std::find_if(strips_.begin(), strips_.end(),
                               [strip](const std::unique_ptr<WipeStrip>& s) { return s.get() == strip; });
  if (it != strips_.end()) strips_.erase(it);
}

}  // namespace ollindra
