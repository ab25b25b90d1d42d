#include "saver/SaverWindow.h"

#include <algorithm>

#include "engine/Engine.h"
#include "saver/WipeStrip.h"
#include "settings/Settings.h"

namespace ollindra {

TForm1::TForm1(SnowField& field, Platform& platform)
    : field_(field), platform_(platform), self_(std::make_shared<TForm1*>(this)) {
  window_ = platform_.NewSaverWindow(*this);
  timer1_ = platform_.NewTimer(kSnowTimerDesignInterval, [this] { Timer1Timer(); });
  FormCreate();
}

// Strips first: a strip's window and timer go before the saver's own.
TForm1::~TForm1() {
  currentStrip_ = nullptr;
  strips_.clear();
}

void TForm1::FormCreate() {
  LoadSettings(field_, platform_.GetRegistry(), platform_.GetErrorBox());
  field_.Rng.Seed(platform_.ClockSeed());
  // The engine measures the screen through ScreenDC, so the screen is bound
  // before the geometry is computed; the drawing objects follow it.
  field_.ScreenDC = &platform_.GetScreen();
  UpGeometry(field_);
  CreateDrawingObjects(field_);
  timer1_->SetInterval(SnowTimerInterval(field_.Fast));
  field_.WipeInterval = kWipeIntervalNormal;
  ollindra::UpAlgorithm(field_);
  // After the layout, so the drifts a pattern sets for itself are replaced.
  field_.DriftA = static_cast<long double>(field_.Random(1400)) / 100000.0L + 0.004L;
  field_.DriftB = static_cast<long double>(field_.Random(1200)) / 100000.0L + 0.005L;
  field_.DriftC = static_cast<long double>(field_.Random(1000)) / 100000.0L + 0.006L;
  field_.ParamA = field_.Rng.Fraction(12000);
  field_.ParamB = field_.Rng.Fraction(14000);
  field_.ParamC = field_.Rng.Fraction(16000);
  Snowflake(field_);
  platform_.SetScreenSaverRunning(true);
}

void TForm1::FormKeyDown(std::uint16_t Key) {
  if (field_.Key_Exit || Key == kVirtualKeyEscape) Close();
}

void TForm1::FormCloseQuery(bool& CanClose) {
  if (field_.ExitPending) return;
  CanClose = false;
  UpScreen();
  if (!field_.SettingsMode) field_.ExitPending = true;
}

void TForm1::FormClose() { platform_.SetScreenSaverRunning(false); }

void TForm1::Timer1Timer() { ollindra::Timer1Timer(field_, *this); }

void TForm1::UpScreen() {
  UpAlgorithm();
  timer1_->SetEnabled(false);
  StartWipe();
}

void TForm1::Close() {
  if (!IsOpen()) return;
  bool CanClose = true;
  FormCloseQuery(CanClose);
  if (!CanClose) return;
  FormClose();
  window_->Destroy();
}

void TForm1::UpAlgorithm() { ollindra::UpAlgorithm(field_); }

void TForm1::StartWipe() {
  strips_.push_back(std::make_unique<TForm3>(*this, field_, platform_));
  currentStrip_ = strips_.back().get();
}

void TForm1::StripFinished(TForm3& strip) {
  if (currentStrip_ == &strip) currentStrip_ = nullptr;
  std::weak_ptr<TForm1*> self = self_;
  const TForm3* finished = &strip;
  platform_.RunLater([self, finished] {
    if (auto form = self.lock()) (*form)->ReleaseStrip(finished);
  });
}

void TForm1::ReleaseStrip(const TForm3* strip) {
  const auto it = std::find_if(strips_.begin(), strips_.end(),
                               [strip](const std::unique_ptr<TForm3>& s) { return s.get() == strip; });
  if (it != strips_.end()) strips_.erase(it);
}

}  // namespace ollindra
