#include "platform/win32/Win32Timer.h"

#include <utility>

namespace ollindra::win32 {

Win32Timer::Win32Timer(Dispatcher& dispatcher, std::uint32_t intervalMs, TimerHandler onTick)
    : dispatcher_(dispatcher), id_(dispatcher.AddTimer(this)), interval_(intervalMs), onTick_(std::move(onTick)) {
  if (enabled_ && interval_ > 0)
    made_ = SetTimer(dispatcher_.Window(), id_, interval_, nullptr) != 0;
}

Win32Timer::~Win32Timer() { dispatcher_.RemoveTimer(id_); }

void Win32Timer::SetInterval(std::uint32_t ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Apply();
}

void Win32Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Apply();
}

void Win32Timer::Apply() {
  // SetTimer would turn 0 into its 10 ms minimum; a timer of interval 0
  // never ticks.
  if (enabled_ && interval_ > 0) {
    // Setting an existing id restarts its countdown. The system clamps
    // intervals below 10 ms up to 10 ms.
    SetTimer(dispatcher_.Window(), id_, interval_, nullptr);
  } else {
    KillTimer(dispatcher_.Window(), id_);
  }
}

}  // namespace ollindra::win32
