// WipeStrip, the wipe strip: a screen-wide band 10 pixels high that starts at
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

class SaverWindow;

constexpr int kStripHeight = 10;
// The strip timer's design interval, used only until StartUp sets
// WipeInterval.
constexpr std::uint32_t kStripTimerDesignInterval = 15;

class WipeStrip {
 public:
  // Creates the window and its timer, then runs StartUp.
  WipeStrip(SaverWindow& saver, SnowField& field, Platform& platform);
  ~WipeStrip();
  WipeStrip(const WipeStrip&) = delete;
  WipeStrip& operator=(const WipeStrip&) = delete;

  // Full screen width, 10 high, at the top; shown; steps every WipeInterval.
  void StartUp();

  // One step: move down, refresh (current strip only), and at the bottom
  // end the wipe (current strip only) and finish. Nothing after finishing.
  void OnStripTimer();

  int Top() const { return window_->Top(); }
  std::uint32_t StepInterval() const { return timer_->Interval(); }
  bool Finished() const { return finished_; }

 private:
  bool IsCurrent() const;
  void MoveDown();
  void CopyBandBelow();
  bool PastBottom() const;
  void EndWipe();
  void Finish();

  SaverWindow& saver_;
  SnowField& field_;
  Platform& platform_;
  std::unique_ptr<StripWindow> window_;
  std::unique_ptr<Timer> timer_;
  bool finished_ = false;
};

}  // namespace ollindra
