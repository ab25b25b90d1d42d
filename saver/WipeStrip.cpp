#include "saver/WipeStrip.h"

#include <algorithm>

#include "saver/MonitorSet.h"
#include "saver/MonitorSnow.h"

namespace ollindra {

WipeStrip::WipeStrip(MonitorSet& set, MonitorSnow& monitor, Platform& platform, std::uint32_t interval)
    : set_(set), monitor_(monitor), platform_(platform), interval_(interval), window_(platform.NewStrip()) {
  if (window_) timer_ = platform_.NewTimer(kStripTimerDesignInterval, [this] { OnStripTimer(); });
  if (!Opened()) {
    window_.reset();
    timer_.reset();
    return;
  }
  StartUp();
}

int WipeStepForDpi(int dpi) {
  constexpr long long kMaxDpi = 100LL * kBaseDpi;
  const long long d = dpi <= 0 ? kBaseDpi : std::min<long long>(dpi, kMaxDpi);
  const long long step = (kStripHeight * d + kBaseDpi / 2) / kBaseDpi;
  return static_cast<int>(std::max<long long>(step, 1));
}

WipeStrip::~WipeStrip() = default;

void WipeStrip::StartUp() {
  const int width = monitor_.GetScreen().Width();
  step_ = WipeStepForDpi(platform_.MonitorDpi({monitor_.Left(), monitor_.Top(), width, monitor_.GetScreen().Height()}));
  window_->SetBounds(monitor_.Left(), monitor_.Top(), width, step_);
  window_->Show();
  timer_->SetInterval(interval_);
}

int WipeStrip::Top() const { return window_ ? window_->Top() - monitor_.Top() : monitor_.GetScreen().Height(); }

void WipeStrip::OnStripTimer() {
  if (finished_) return;  // the end actions run once
  MoveDown();
  if (IsCurrent()) CopyBandBelow();
  if (!PastBottom()) return;
  if (IsCurrent()) EndWipe();
  Finish();
}

void WipeStrip::EndAtOnce() {
  if (finished_) return;
  if (IsCurrent()) EndWipe();
  Finish();
}

void WipeStrip::Hold() {
  if (held_ || !timer_) return;
  held_ = true;
  heldRunning_ = timer_->Enabled();
  timer_->SetEnabled(false);
}

void WipeStrip::Release() {
  if (!held_) return;
  held_ = false;
  if (heldRunning_ && !finished_) timer_->SetEnabled(true);
}

bool WipeStrip::IsCurrent() const { return monitor_.CurrentStrip() == this; }

void WipeStrip::MoveDown() { window_->SetTop(window_->Top() + step_); }

// The band it will cover at the next step, so the strip shows what lies
// there instead of its plain colour.
void WipeStrip::CopyBandBelow() {
  window_->CopyFromScreen(monitor_.Left(), window_->Top() + step_, window_->ClientWidth(), step_);
}

bool WipeStrip::PastBottom() const { return Top() >= monitor_.GetScreen().Height(); }

void WipeStrip::EndWipe() { set_.EndWipe(monitor_); }

// This runs inside the strip's own tick, so the strip is only handed back
// here; the set releases it once the tick has returned.
void WipeStrip::Finish() {
  finished_ = true;
  if (timer_) timer_->SetEnabled(false);
  if (window_) window_->Close();
  set_.StripFinished(*this);
}

}  // namespace ollindra
