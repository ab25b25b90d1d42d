#include "saver/WipeStrip.h"

#include "saver/SaverWindow.h"

namespace ollindra {

TForm3::TForm3(TForm1& saver, SnowField& field, Platform& platform)
    : saver_(saver), field_(field), platform_(platform), window_(platform.NewStrip()) {
  timer1_ = platform_.NewTimer(kStripTimerDesignInterval, [this] { Timer1Timer(); });
  FormCreate();
}

TForm3::~TForm3() = default;

void TForm3::FormCreate() {
  window_->SetBounds(0, 0, platform_.GetScreen().Width(), kStripHeight);
  window_->Show();
  timer1_->SetInterval(field_.WipeInterval);
}

void TForm3::Timer1Timer() {
  if (finished_) return;  // the end actions run once
  MoveDown();
  if (IsCurrent()) CopyBandBelow();
  if (!PastBottom()) return;
  if (IsCurrent()) EndWipe();
  Finish();
}

bool TForm3::IsCurrent() const { return saver_.CurrentStrip() == this; }

void TForm3::MoveDown() { window_->SetTop(window_->Top() + kStripHeight); }

// The band it will cover at the next step, so the strip shows what lies
// there instead of its plain colour.
void TForm3::CopyBandBelow() {
  window_->CopyFromScreen(0, window_->Top() + kStripHeight, window_->ClientWidth(), kStripHeight);
}

bool TForm3::PastBottom() const { return window_->Top() >= platform_.GetScreen().Height(); }

void TForm3::EndWipe() {
  if (field_.ExitPending)
    saver_.Close();
  else
    saver_.Timer1().SetEnabled(true);
  field_.WipeInterval = kWipeIntervalNormal;
}

// This runs inside the strip's own tick, so the strip is only handed back
// here; the saver releases it once the tick has returned.
void TForm3::Finish() {
  finished_ = true;
  timer1_->SetEnabled(false);
  window_->Close();
  saver_.StripFinished(*this);
}

}  // namespace ollindra
