// The window thread's event hub: a message-only window that receives the
// timers' WM_TIMER and the deferred calls, and the one gate every call into
// the behaviour passes through.
//
// The gate keeps the promise the behaviour relies on: its handlers run one at
// a time and never inside one another. A modal loop (the error box, for one)
// dispatches messages while a handler is still running; a timer tick that
// arrives then is dropped (the next one comes an interval later, as ticks
// never pile up anyway), and a key press or a deferred call waits until the
// running handler has returned. Before the message loop runs, nothing reaches
// the behaviour at all, and after an unexpected failure (Close) nothing does
// any more.
//
// A handler that throws leaves the gate as it found it: the exception goes
// on to the window procedure that called it (a boundary, WindowProc.h).
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <unordered_map>

#include "platform/win32/WindowProc.h"

namespace ollindra::win32 {

class Win32Timer;

class Dispatcher : public WindowOwner {
 public:
  explicit Dispatcher(HINSTANCE instance);
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  HWND Window() const { return window_; }

  // The message loop runs (true) or not yet / no more (false).
  void SetRunning(bool running);
  // Shuts the gate for good: the behaviour failed and is not to be called
  // again (timer ticks are dropped, key presses and deferred calls kept
  // back).
  void Close() { closed_ = true; }

  // Runs handler now when no handler is running and the loop runs, else
  // queues it to run as soon as that is so.
  void CallOrDefer(std::function<void()> handler);
  // Queues task to run after the event being handled now, in posting order.
  void Defer(std::function<void()> task);

  // Timers are identified by the id their WM_TIMER carries.
  UINT_PTR AddTimer(Win32Timer* timer);
  void RemoveTimer(UINT_PTR id);

  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  bool Busy() const { return depth_ > 0 || !running_ || closed_; }
  void Call(const std::function<void()>& handler);
  void OnTimer(UINT_PTR id);
  void OnDeferred();
  void PostDeferred();

  bool running_ = false;
  bool closed_ = false;
  int depth_ = 0;
  bool deferredPosted_ = false;
  std::deque<std::function<void()>> deferred_;
  std::unordered_map<UINT_PTR, Win32Timer*> timers_;
  UINT_PTR nextTimerId_ = 1;
};

}  // namespace ollindra::win32
