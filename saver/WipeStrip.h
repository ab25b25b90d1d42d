// WipeStrip, the wipe strip: a band across one monitor, 10 pixels high at
// 96 DPI and as much higher as its monitor's scale, that starts at the
// monitor's top and moves down one band per tick of its own timer. Each band
// it leaves is repainted by the windows beneath it, which removes the snow
// there. Before each move the monitor's current strip copies the band below
// it, so what it shows is what it is about to cover.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Platform.h"

namespace ollindra {

class MonitorSet;
class MonitorSnow;

// The strip's height, and the length of its step, at 96 DPI.
constexpr int kStripHeight = 10;
constexpr int kBaseDpi = 96;

// The strip's height and step on a monitor of `dpi` dots per inch: 10 scaled
// by dpi / 96, rounded half away from zero as the system's MulDiv rounds
// (120 -> 12.5 -> 13, 144 -> 15, 192 -> 20), so the wipe takes the same time
// on every monitor whatever its scale. The strip is as high as its step, so
// each step covers exactly the band it copied. A DPI the system could not
// tell (0 or below) counts as 96; the step is at least 1 and at most 1000
// (a DPI beyond 9600).
int WipeStepForDpi(int dpi);
// The strip timer's design interval, used only until StartUp sets the
// strip's own.
constexpr std::uint32_t kStripTimerDesignInterval = 15;

class WipeStrip {
 public:
  // Creates the window and its timer, then runs StartUp. The strip sweeps
  // `monitor`, one step every `interval` ms, and tells `set` (which owns
  // it) when it ends its monitor's wipe and when it has finished. When the
  // system gives no window or no timer it holds neither and never moves
  // (Opened false): its set puts right what it would have wiped and ends it
  // (EndAtOnce).
  WipeStrip(MonitorSet& set, MonitorSnow& monitor, Platform& platform, std::uint32_t interval);
  ~WipeStrip();
  WipeStrip(const WipeStrip&) = delete;
  WipeStrip& operator=(const WipeStrip&) = delete;

  // The monitor's full width, its step high (WipeStepForDpi of the
  // monitor's DPI now), at its top; shown; steps every `interval` ms, as
  // the strip was made.
  void StartUp();

  // One step: move down, refresh (current strip only), and at the bottom
  // end the wipe (current strip only) and finish. Nothing after finishing.
  void OnStripTimer();
  // Whether it has its window and its timer.
  bool Opened() const { return window_ && timer_; }
  // The end actions of the bottom, from wherever the strip is.
  void EndAtOnce();

  // From the top of its monitor (a strip that did not open: past the bottom).
  int Top() const;
  std::uint32_t StepInterval() const { return timer_ ? timer_->Interval() : interval_; }
  // How far it moves at each step, and its height.
  int Step() const { return step_; }
  bool Finished() const { return finished_; }
  // Stops the strip where it is while no one can see it, and sends it on
  // from there: its timer alone stops and starts, nothing else changes.
  void Hold();
  void Release();

  // Past its monitor's bottom: it has wiped all of it.
  bool ReachedBottom() const { return finished_ || PastBottom(); }
  MonitorSnow& Monitor() { return monitor_; }

 private:
  bool IsCurrent() const;
  void MoveDown();
  void CopyBandBelow();
  bool PastBottom() const;
  void EndWipe();
  void Finish();

  MonitorSet& set_;
  MonitorSnow& monitor_;
  Platform& platform_;
  std::uint32_t interval_;
  std::unique_ptr<StripWindow> window_;
  std::unique_ptr<Timer> timer_;
  int step_ = kStripHeight;
  bool finished_ = false;
  bool held_ = false;
  bool heldRunning_ = false;
};

}  // namespace ollindra
