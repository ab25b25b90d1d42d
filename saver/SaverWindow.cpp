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
  StartUp();
}

// Strips first: a strip's window and timer go before the saver's own.
SaverWindow::~SaverWindow() {
  currentStrip_ = nullptr;
  strips_.clear();
}

void SaverWindow::StartUp() {
  LoadSettings(field_, platform_.GetRegistry(), platform_.GetErrorBox());
  field_.Rng.Seed(platform_.ClockSeed());
  // The engine measures the screen through Display, so the screen is bound
  // before the geometry is computed; the drawing objects follow it.
  field_.Display = &platform_.GetScreen();
  // On a desktop of its own, the user's wallpaper goes down before the first
  // flake does.
  backdrops_ = LayBackdrops(platform_);
  UpGeometry(field_);
  CreateDrawingObjects(field_);
  timer_->SetInterval(SnowTimerInterval(field_.Fast));
  field_.WipeInterval = kWipeIntervalNormal;
  ollindra::UpAlgorithm(field_);
  // After the layout, so the drifts a pattern sets for itself are replaced.
  DrawDriftRates(field_);
  field_.ParamA = field_.Rng.Fraction(12000);
  field_.ParamB = field_.Rng.Fraction(14000);
  field_.ParamC = field_.Rng.Fraction(16000);
  Snowflake(field_);
  platform_.SetScreenSaverRunning(true);
}

void SaverWindow::HandleKey(std::uint16_t Key) {
  if (field_.Key_Exit || Key == kVirtualKeyEscape) Close();
}

void SaverWindow::QueryClose(bool& CanClose) {
  if (field_.ExitPending) return;
  CanClose = false;
  UpScreen();
  if (!field_.SettingsMode) field_.ExitPending = true;
}

void SaverWindow::OnClosed() { platform_.SetScreenSaverRunning(false); }

void SaverWindow::OnSnowTimer() { ollindra::FrameTick(field_, *this); }

void SaverWindow::UpScreen() {
  UpAlgorithm();
  timer_->SetEnabled(false);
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

void SaverWindow::UpAlgorithm() {
  ollindra::UpAlgorithm(field_);
  if (layoutObserver_) layoutObserver_();
}

void SaverWindow::StartWipe() {
  strips_.push_back(std::make_unique<WipeStrip>(*this, field_, platform_));
  currentStrip_ = strips_.back().get();
}

void SaverWindow::StripFinished(WipeStrip& strip) {
  if (currentStrip_ == &strip) currentStrip_ = nullptr;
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
