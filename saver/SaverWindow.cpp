#include "saver/SaverWindow.h"

#include <algorithm>

#include "engine/Drift.h"
#include "engine/FastSnowflake.h"
#include "engine/FrameTick.h"
#include "engine/Geometry.h"
#include "engine/Patterns.h"
#include "saver/WipeStrip.h"
#include "settings/SettingsTable.h"

namespace ollindra {

SaverWindow::SaverWindow(SettingsStore& store, Platform& platform)
    : store_(store), platform_(platform), self_(std::make_shared<SaverWindow*>(this)) {
  window_ = platform_.NewSaverWindow(*this);
  timer_ = platform_.NewTimer(kSnowTimerDesignInterval, [this] { OnSnowTimer(); });
  StartUp();
}

// Strips first: a strip's window and timer go before the saver's own, and
// before the monitors they sweep.
SaverWindow::~SaverWindow() { strips_.clear(); }

void SaverWindow::StartUp() {
  store_.Load(settings_);
  startSeed_ = platform_.ClockSeed();
  // On a desktop of its own, the user's wallpaper goes down before the first
  // flake does.
  backdrops_ = LayBackdrops(platform_);
  timer_->SetInterval(SnowTimerInterval(settings_.Fast));
  settingsWipe_ = false;
  AddMonitors(0);
  platform_.SetScreenSaverRunning(true);
}

void SaverWindow::AddMonitors(std::size_t first) {
  const std::vector<PixelRect> rects = platform_.Monitors();
  for (std::size_t i = first; i < rects.size(); ++i) {
    std::unique_ptr<Screen> screen = platform_.NewMonitorScreen(rects[i]);
    if (!screen) continue;
    monitors_.push_back(std::make_unique<MonitorSnow>(*this, std::move(screen), rects[i], settings_));
    SetUpField(*monitors_.back());
  }
}

// Every field starts alike, from the settings in use. The leader's random
// numbers are the start seed's stream; every other field's is a stream of
// its own, and renders through the leader's renderer: one set of worker
// threads serves every field, one render at a time.
void SaverWindow::SetUpField(MonitorSnow& monitor) {
  SnowField& f = monitor.Field();
  if (Leads(monitor)) {
    f.Rng.Seed(startSeed_);
  } else {
    f.Rng.Seed(MonitorStreamSeed(startSeed_, ++streams_));
    f.Renderer = Field().Renderer;
  }
  // The engine measures the screen through Display, which the monitor has
  // bound; the drawing objects follow the geometry.
  UpGeometry(f);
  CreateDrawingObjects(f);
  ollindra::UpAlgorithm(f);
  TakePattern(monitor);
  // After the layout, so the drifts a pattern sets for itself are replaced.
  DrawDriftRates(f);
  f.ParamA = f.Rng.Fraction(12000);
  f.ParamB = f.Rng.Fraction(14000);
  f.ParamC = f.Rng.Fraction(16000);
  Snowflake(f);
}

void SaverWindow::TakePattern(MonitorSnow& monitor) {
  if (Leads(monitor)) settings_.Algorithm = monitor.Field().Pattern;
}

void SaverWindow::HandleKey(Key key) {
  if (settings_.Key_Exit || key == Key::Escape) RequestExit();
}

void SaverWindow::RequestExit() {
  if (!IsOpen()) return;
  if (exitPending_)
    Finish();
  else
    RefuseAndWipe();
}

// In run mode the last of these wipes to end closes the saver.
void SaverWindow::RefuseAndWipe() {
  for (const auto& monitor : monitors_) UpScreen(*monitor);
  if (!settingsMode_) exitPending_ = true;
}

// Ending with a wipe still on its way down would leave its snow on the
// user's desktop: every monitor is repainted first.
void SaverWindow::Finish() {
  const bool snowLeft = std::any_of(strips_.begin(), strips_.end(),
                                    [](const std::unique_ptr<WipeStrip>& s) { return !s->ReachedBottom(); });
  if (snowLeft)
    for (const auto& monitor : monitors_)
      platform_.RepaintScreen({monitor->Left(), monitor->Top(), monitor->GetScreen().Width(),
                               monitor->GetScreen().Height()});
  platform_.SetScreenSaverRunning(false);
  window_->Destroy();
}

void SaverWindow::WipeAndExit() {
  exitPending_ = true;
  timer_->SetEnabled(false);
  StartWipe();
}

// A phase-0 tick is the costly one (a fresh sprite, the bitmap rebuilt),
// so the fields' phase-0 ticks are kept apart: a field whose phase-0 tick
// falls on a tick where a field before it makes one sits this tick out,
// once per flake. The fields then settle into phases of their own and a
// tick carries one such render where it would carry one per monitor. The
// leader, stepped first, never waits, and is never stepped while it wipes:
// its wipe stops the timer.
void SaverWindow::OnSnowTimer() {
  bool phaseZeroTaken = false;
  for (const auto& m : monitors_) {
    MonitorSnow& monitor = *m;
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
  if (stepObserver_) stepObserver_();
}

void SaverWindow::UpScreen(MonitorSnow& monitor) {
  LayOut(monitor);
  if (Leads(monitor)) timer_->SetEnabled(false);
  StartStrip(monitor);
}

void SaverWindow::OnDisplayChange() {
  if (!seen_) {
    ReleaseTimers();
    seen_ = true;
    OnDisplayChange();
    seen_ = false;
    HoldTimers();
    return;
  }
  timer_->SetEnabled(false);
  // Backdrops for the new set of monitors.
  backdrops_.clear();
  backdrops_ = LayBackdrops(platform_);
  // Every monitor but the leader goes, and its strips with it. A strip that
  // has finished is already on its way to its release and is left to it.
  MonitorSnow* leader = monitors_.front().get();
  strips_.erase(std::remove_if(strips_.begin(), strips_.end(),
                               [leader](const std::unique_ptr<WipeStrip>& s) {
                                 return !s->Finished() && &s->Monitor() != leader;
                               }),
                strips_.end());
  monitors_.resize(1);
  // The leader's field stays, laid out anew on the first monitor of the new
  // set; its old screen goes once the new drawing objects are made.
  const std::vector<PixelRect> rects = platform_.Monitors();
  std::unique_ptr<Screen> old;
  if (!rects.empty())
    if (std::unique_ptr<Screen> screen = platform_.NewMonitorScreen(rects.front()))
      old = leader->MoveTo(std::move(screen), rects.front());
  ollindra::ChangeSize(leader->Field());
  old.reset();
  Relaid(*leader);
  AddMonitors(1);
  StartWipe();
}

void SaverWindow::OnVisibilityChange(bool seen) {
  if (seen == seen_) return;
  seen_ = seen;
  if (seen)
    ReleaseTimers();
  else
    HoldTimers();
}

void SaverWindow::HoldTimers() {
  snowHeldRunning_ = timer_->Enabled();
  timer_->SetEnabled(false);
  for (const auto& strip : strips_) strip->Hold();
}

void SaverWindow::ReleaseTimers() {
  if (snowHeldRunning_) timer_->SetEnabled(true);
  snowHeldRunning_ = false;
  for (const auto& strip : strips_) strip->Release();
}

void SaverWindow::LayOut(MonitorSnow& monitor) {
  ollindra::UpAlgorithm(monitor.Field());
  Relaid(monitor);
}

// The leader's pattern is the one shown; a random layout may have changed
// it, whichever road laid it out.
void SaverWindow::Relaid(MonitorSnow& monitor) {
  TakePattern(monitor);
  if (Leads(monitor) && layoutObserver_) layoutObserver_();
}

void SaverWindow::UpAlgorithm() {
  for (const auto& monitor : monitors_) LayOut(*monitor);
}

void SaverWindow::ChangeSize() {
  for (const auto& monitor : monitors_) {
    ollindra::ChangeSize(monitor->Field());
    Relaid(*monitor);
  }
}

void SaverWindow::StartWipe() {
  for (const auto& monitor : monitors_) StartStrip(*monitor);
}

void SaverWindow::StartSettingsWipe() {
  settingsWipe_ = true;
  StartWipe();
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
  if (exitPending_) {
    const bool othersWiping = std::any_of(monitors_.begin(), monitors_.end(), [&](const std::unique_ptr<MonitorSnow>& m) {
      return m.get() != &monitor && m->CurrentStrip() != nullptr;
    });
    if (!othersWiping) RequestExit();
  } else if (Leads(monitor)) {
    timer_->SetEnabled(true);
  }
  if (Leads(monitor)) settingsWipe_ = false;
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
