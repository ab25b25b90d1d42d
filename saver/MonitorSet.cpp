#include "saver/MonitorSet.h"

#include <algorithm>

#include "engine/Drift.h"
#include "engine/FastSnowflake.h"
#include "engine/FrameTick.h"
#include "engine/Geometry.h"
#include "engine/Patterns.h"
#include "saver/WipeStrip.h"

namespace ollindra {

MonitorSet::MonitorSet(MonitorSetEvents& events, Platform& platform, Settings& settings)
    : events_(events), platform_(platform), settings_(settings), self_(std::make_shared<MonitorSet*>(this)) {}

MonitorSet::~MonitorSet() { strips_.clear(); }

// --- The monitors ---------------------------------------------------------------

void MonitorSet::Start(std::uint64_t startSeed) {
  startSeed_ = startSeed;
  Add(0);
}

void MonitorSet::Add(std::size_t first) {
  const std::vector<PixelRect> rects = platform_.Monitors();
  for (std::size_t i = first; i < rects.size(); ++i) {
    std::unique_ptr<Screen> screen = platform_.NewMonitorScreen(rects[i]);
    if (!screen) continue;
    monitors_.push_back(std::make_unique<MonitorSnow>(events_, std::move(screen), rects[i], settings_));
    SetUpField(*monitors_.back());
  }
}

// Every field starts alike, from the settings in use. The leader's random
// numbers are the start seed's stream; every other field's is a stream of
// its own, and renders through the leader's renderer: one set of worker
// threads serves every field, one render at a time.
void MonitorSet::SetUpField(MonitorSnow& monitor) {
  SnowField& f = monitor.Field();
  if (Leads(monitor)) {
    f.Rng.Seed(startSeed_);
  } else {
    f.Rng.Seed(MonitorStreamSeed(startSeed_, ++streams_));
    f.Renderer = Leader().Field().Renderer;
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

void MonitorSet::Relist() {
  // No leader yet (no monitor could be drawn on): the new list is a fresh
  // start.
  if (monitors_.empty()) {
    Add(0);
    return;
  }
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
  Add(1);
}

// --- Layouts ----------------------------------------------------------------------

void MonitorSet::LayOut(MonitorSnow& monitor) {
  ollindra::UpAlgorithm(monitor.Field());
  Relaid(monitor);
}

void MonitorSet::LayOutAll() {
  for (const auto& monitor : monitors_) LayOut(*monitor);
}

void MonitorSet::ChangeSize() {
  for (const auto& monitor : monitors_) {
    ollindra::ChangeSize(monitor->Field());
    Relaid(*monitor);
  }
}

// The leader's pattern is the one shown; a random layout may have changed
// it, whichever road laid it out.
void MonitorSet::Relaid(MonitorSnow& monitor) {
  TakePattern(monitor);
  if (Leads(monitor) && layoutObserver_) layoutObserver_();
}

void MonitorSet::TakePattern(MonitorSnow& monitor) {
  if (Leads(monitor)) settings_.Algorithm = monitor.Field().Pattern;
}

// --- The tick ---------------------------------------------------------------------

// A phase-0 tick is the costly one (a fresh sprite, the bitmap rebuilt),
// so the fields' phase-0 ticks are kept apart: a field whose phase-0 tick
// falls on a tick where a field before it makes one sits this tick out,
// once per flake. The fields then settle into phases of their own and a
// tick carries one such render where it would carry one per monitor. The
// leader, stepped first, never waits, and is never stepped while it wipes:
// its wipe stops the snow timer.
void MonitorSet::Step() {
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
}

// --- Strips -------------------------------------------------------------------------

void MonitorSet::StartStrip(MonitorSnow& monitor, std::uint32_t interval) {
  strips_.push_back(std::make_unique<WipeStrip>(*this, monitor, platform_, interval));
  WipeStrip* strip = strips_.back().get();
  monitor.SetCurrentStrip(strip);
  if (strip->Opened()) return;
  // Its end is the end of a wipe, which may end the saver: not from inside
  // whatever started it.
  Repaint(monitor);
  std::weak_ptr<MonitorSet*> self = self_;
  platform_.RunLater([self, strip] {
    if (auto set = self.lock()) (*set)->EndUnopened(strip);
  });
}

void MonitorSet::EndUnopened(const WipeStrip* strip) {
  const auto it = std::find_if(strips_.begin(), strips_.end(),
                               [strip](const std::unique_ptr<WipeStrip>& s) { return s.get() == strip; });
  if (it != strips_.end() && !(*it)->Opened()) (*it)->EndAtOnce();
}

void MonitorSet::StartWipe(std::uint32_t interval) {
  for (const auto& monitor : monitors_) StartStrip(*monitor, interval);
}

bool MonitorSet::Wiping() const {
  return std::any_of(monitors_.begin(), monitors_.end(),
                     [](const std::unique_ptr<MonitorSnow>& m) { return m->CurrentStrip() != nullptr; });
}

bool MonitorSet::WipingBesides(const MonitorSnow& monitor) const {
  return std::any_of(monitors_.begin(), monitors_.end(), [&](const std::unique_ptr<MonitorSnow>& m) {
    return m.get() != &monitor && m->CurrentStrip() != nullptr;
  });
}

void MonitorSet::RepaintAll() {
  for (const auto& monitor : monitors_) Repaint(*monitor);
}

void MonitorSet::Repaint(MonitorSnow& monitor) {
  platform_.RepaintScreen({monitor.Left(), monitor.Top(), monitor.GetScreen().Width(), monitor.GetScreen().Height()});
}

void MonitorSet::HoldStrips() {
  for (const auto& strip : strips_) strip->Hold();
}

void MonitorSet::ReleaseStrips() {
  for (const auto& strip : strips_) strip->Release();
}

void MonitorSet::StripFinished(WipeStrip& strip) {
  MonitorSnow& monitor = strip.Monitor();
  if (monitor.CurrentStrip() == &strip) monitor.SetCurrentStrip(nullptr);
  std::weak_ptr<MonitorSet*> self = self_;
  const WipeStrip* finished = &strip;
  platform_.RunLater([self, finished] {
    if (auto set = self.lock()) (*set)->ReleaseStrip(finished);
  });
}

void MonitorSet::ReleaseStrip(const WipeStrip* strip) {
  const auto it = std::find_if(strips_.begin(), strips_.end(),
                               [strip](const std::unique_ptr<WipeStrip>& s) { return s.get() == strip; });
  if (it != strips_.end()) strips_.erase(it);
}

}  // namespace ollindra
