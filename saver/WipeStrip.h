// TForm3, the wipe strip: a screen-wide band 10 pixels high that starts at
// the top of the screen and moves down one band per tick of its own timer.
// Each band it leaves is repainted by the windows beneath it, which removes
// the snow there. Before each move the current strip copies the band below
// it, so what it shows is what it is about to cover.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/SnowField.h"
#include "platform/Platform.h"

namespace ollindra {

class TForm1;

constexpr int kStripHeight = 10;
// The strip timer's design interval, used only until FormCreate sets
// WipeInterval.
constexpr std::uint32_t kStripTimerDesignInterval = 15;

class TForm3 {
 public:
  // Creates the window and its timer, then runs FormCreate.
  TForm3(TForm1& saver, SnowField& field, Platform& platform);
  ~TForm3();
  TForm3(const TForm3&) = delete;
  TForm3& operator=(const TForm3&) = delete;

  // Full screen width, 10 high, at the top; shown; steps every WipeInterval.
  void FormCreate();

  // One step: move down, refresh (current strip only), and at the bottom
  // end the wipe (current strip only) and finish. Nothing after finishing.
  void Timer1Timer();

  int Top() const { return window_->Top(); }
  std::uint32_t StepInterval() const { return timer1_->Interval(); }
  bool Finished() const { return finished_; }

 private:
  bool IsCurrent() const;
  void MoveDown();
  void CopyBandBelow();
  bool PastBottom() const;
  void EndWipe();
  void Finish();

  TForm1& saver_;
  SnowField& field_;
  Platform& platform_;
  std::unique_ptr<StripWindow> window_;
  std::unique_ptr<Timer> timer1_;
  bool finished_ = false;
};

}  // namespace ollindra
