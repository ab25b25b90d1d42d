// A window timer: SetTimer on the dispatcher's window, one id per timer.
// Releasing it kills the system timer and forgets the id, so a WM_TIMER
// already queued for it finds nothing and does nothing.
#pragma once

#include <windows.h>

#include "platform/Platform.h"
#include "platform/win32/Dispatcher.h"

namespace ollindra::win32 {

class Win32Timer final : public Timer {
 public:
  Win32Timer(Dispatcher& dispatcher, std::uint32_t intervalMs, TimerHandler onTick);
  ~Win32Timer() override;
  Win32Timer(const Win32Timer&) = delete;
  Win32Timer& operator=(const Win32Timer&) = delete;

  void SetInterval(std::uint32_t ms) override;
  std::uint32_t Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return enabled_; }

  const TimerHandler& Handler() const { return onTick_; }
  // Whether the system took the timer as it was made (SetTimer succeeded,
  // or there was nothing to set: an interval of 0).
  bool Made() const { return made_; }

 private:
  // Starts, restarts or stops the system timer to match the state.
  void Apply();

  Dispatcher& dispatcher_;
  UINT_PTR id_;
  std::uint32_t interval_;
  bool enabled_ = true;
  TimerHandler onTick_;
  bool made_ = true;
};

}  // namespace ollindra::win32
