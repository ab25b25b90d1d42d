// WipeStrip, the wipe strip: a band 10 pixels high across one monitor that
// starts at the monitor's top and moves down one band per tick of its own
// timer. Each band it leaves is repainted by the windows beneath it, which
// removes the snow there. Before each move the monitor's current strip
// copies the band below it, so what it shows is what it is about to cover.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Platform.h"

namespace ollindra {

class MonitorSnow;
class SaverWindow;

constexpr int kStripHeight = 10;
// The strip timer's design interval, used only until StartUp sets the
// saver's strip interval.
constexpr std::uint32_t kStripTimerDesignInterval = 15;

class WipeStrip {
 public:
  // Creates the window and its timer, then runs StartUp. The strip sweeps
  // `monitor` and takes its step interval from the saver.
  WipeStrip(SaverWindow& saver, MonitorSnow& monitor, Platform& platform);
  ~WipeStrip();
  WipeStrip(const WipeStrip&) = delete;
  WipeStrip& operator=(const WipeStrip&) = delete;

  // The monitor's full width, 10 high, at its top; shown; steps every
  // SaverWindow::StripInterval() as it is now.
  void StartUp();

  // One step: move down, refresh (current strip only), and at the bottom
  // end the wipe (current strip only) and finish. Nothing after finishing.
  void OnStripTimer();

  // From the top of its monitor.
  int Top() const;
  std::uint32_t StepInterval() const { return timer_->Interval(); }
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

  SaverWindow& saver_;
  MonitorSnow& monitor_;
  Platform& platform_;
  std::unique_ptr<StripWindow> window_;
  std::unique_ptr<Timer> timer_;
  bool finished_ = false;
  bool held_ = false;
  bool heldRunning_ = false;
};

}  // namespace ollindra
