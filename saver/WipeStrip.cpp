#include "saver/WipeStrip.h"

#include "saver/SaverWindow.h"

namespace ollindra {

WipeStrip::WipeStrip(SaverWindow& saver, SnowField& field, Platform& platform)
    : saver_(saver), field_(field), platform_(platform), window_(platform.NewStrip()) {
  timer_ = platform_.NewTimer(kStripTimerDesignInterval, [this] { OnStripTimer(); });
  StartUp();
}

WipeStrip::~WipeStrip() = default;

void WipeStrip::StartUp() {
  window_->SetBounds(0, 0, platform_.GetScreen().Width(), kStripHeight);
  window_->Show();
  timer_->SetInterval(field_.WipeInterval);
}

void WipeStrip::OnStripTimer() {
  if (finished_) return;  // the end actions run once
  MoveDown();
  if (IsCurrent()) CopyBandBelow();
  if (!PastBottom()) return;
  if (IsCurrent()) EndWipe();
  Finish();
}

bool WipeStrip::IsCurrent() const { return saver_.CurrentStrip() == this; }

void WipeStrip::MoveDown() { window_->SetTop(window_->Top() + kStripHeight); }

// The band it will cover at the next step, so the strip shows what lies
// there instead of its plain colour.
void WipeStrip::CopyBandBelow() {
  window_->CopyFromScreen(0, window_->Top() + kStripHeight, window_->ClientWidth(), kStripHeight);
}

bool WipeStrip::PastBottom() const { return window_->Top() >= platform_.GetScreen().Height(); }

void WipeStrip::EndWipe() {
  if (field_.ExitPending)
    saver_.Close();
  else
    saver_.SnowTimer().SetEnabled(true);
  field_.WipeInterval = kWipeIntervalNormal;
}

// This runs inside the strip's own tick, so the strip is only handed back
// here; the saver releases it once the tick has returned.
void WipeStrip::Finish() {
  finished_ = true;
  timer_->SetEnabled(false);
  window_->Close();
  saver_.StripFinished(*this);
}

}  // namespace ollindra
