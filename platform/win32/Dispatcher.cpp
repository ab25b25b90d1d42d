#include "platform/win32/Dispatcher.h"

#include <utility>

#include "platform/win32/Win32Timer.h"
#include "platform/win32/WindowProc.h"

namespace ollindra::win32 {

namespace {

constexpr const char* kClassName = "OllindraDispatcher";
constexpr UINT kDeferredMessage = WM_APP + 1;

}  // namespace

Dispatcher::Dispatcher(HINSTANCE instance) {
  RegisterWindowClass<Dispatcher>(instance, kClassName, nullptr);
  window_ = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
}

Dispatcher::~Dispatcher() {
  if (window_) DestroyWindow(window_);
}

void Dispatcher::SetRunning(bool running) {
  running_ = running;
  if (!Busy() && !deferred_.empty()) PostDeferred();
}

void Dispatcher::CallOrDefer(std::function<void()> handler) {
  if (Busy()) {
    Defer(std::move(handler));
  } else {
    Call(handler);
  }
}

void Dispatcher::Defer(std::function<void()> task) {
  deferred_.push_back(std::move(task));
  if (!Busy()) PostDeferred();
}

UINT_PTR Dispatcher::AddTimer(Win32Timer* timer) {
  const UINT_PTR id = nextTimerId_++;
  timers_[id] = timer;
  return id;
}

void Dispatcher::RemoveTimer(UINT_PTR id) {
  KillTimer(window_, id);
  timers_.erase(id);
}

void Dispatcher::Call(const std::function<void()>& handler) {
  {
    // Left as found also when the handler throws: a depth left at 1 would
    // drop every later tick and hold back every key.
    struct Inside {
      int& depth;
      explicit Inside(int& d) : depth(d) { ++depth; }
      ~Inside() { --depth; }
    } inside(depth_);
    handler();
  }
  if (!Busy() && !deferred_.empty()) PostDeferred();
}

void Dispatcher::PostDeferred() {
  if (deferredPosted_) return;
  deferredPosted_ = PostMessageA(window_, kDeferredMessage, 0, 0) != 0;
}

void Dispatcher::OnTimer(UINT_PTR id) {
  if (Busy()) return;
  const auto it = timers_.find(id);
  if (it == timers_.end()) return;  // a timer released after its tick was queued
  // A copy: the handler stays whole even if it stops or releases its timer.
  const std::function<void()> handler = it->second->Handler();
  if (handler) Call(handler);
}

void Dispatcher::OnDeferred() {
  deferredPosted_ = false;
  if (Busy() || deferred_.empty()) return;  // posted again when the gate opens
  // One task per message, so other events interleave as they were posted.
  const std::function<void()> task = std::move(deferred_.front());
  deferred_.pop_front();
  Call(task);
  if (!Busy() && !deferred_.empty()) PostDeferred();
}

LRESULT Dispatcher::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      OnTimer(static_cast<UINT_PTR>(wParam));
      return 0;
    case kDeferredMessage:
      OnDeferred();
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace ollindra::win32
