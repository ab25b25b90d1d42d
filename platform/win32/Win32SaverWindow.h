// The saver window on Windows: a borderless, topmost popup filled white with
// white as its layered colour key, so it is never seen and the mouse passes
// through it. It takes the keyboard (every key press that reaches it goes to
// the behaviour), turns the window system's close command into a request
// the behaviour decides on, and passes on changes of the monitors and of
// whether anyone can see the desktop (the displays' power, the session).
// Destroying it ends the message loop.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/Platform.h"
#include "platform/win32/Dispatcher.h"
#include "platform/win32/WindowProc.h"

namespace ollindra::win32 {

class Win32SaverWindow final : public MainWindow, public WindowOwner {
 public:
  static constexpr int kLeft = 459;
  static constexpr int kTop = 408;
  static constexpr int kClientWidth = 304;
  static constexpr int kClientHeight = 222;

  Win32SaverWindow(HINSTANCE instance, HWND owner, Dispatcher& dispatcher, SaverWindowEvents& events);
  ~Win32SaverWindow() override;
  Win32SaverWindow(const Win32SaverWindow&) = delete;
  Win32SaverWindow& operator=(const Win32SaverWindow&) = delete;

  void Destroy() override;
  bool IsOpen() const override { return window_ != nullptr && open_; }

  HWND Window() const { return window_; }

  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void OnKeyDown(WPARAM key);
  void OnClose();
  // A monitor added, removed or resized (WM_DISPLAYCHANGE, sent to every
  // top-level window).
  void OnDisplayChange();
  // Hints that the monitors may have changed (the work area, a DPI, the
  // slow check every 2 s, which heals a change whose WM_DISPLAYCHANGE never
  // came): the change is passed on only when the monitors differ from the
  // last ones seen.
  void CheckMonitors();
  // The console's displays on, off or dimmed (WM_POWERBROADCAST,
  // PBT_POWERSETTINGCHANGE for GUID_CONSOLE_DISPLAY_STATE), and the session
  // connected to the console or not (WM_WTSSESSION_CHANGE).
  void OnPowerSetting(LPARAM setting);
  void OnSessionChange(WPARAM change);
  void ReportSeen();
  // Asks for both notifications; where the system lacks them, nothing comes.
  void RegisterNotifications();
  void UnregisterNotifications();
  void OnDestroy();

  Dispatcher& dispatcher_;
  SaverWindowEvents& events_;
  bool open_ = false;
  bool displaysOn_ = true;
  bool sessionHere_ = true;
  bool seen_ = true;
  std::vector<RECT> lastMonitors_;
  HPOWERNOTIFY powerNotify_ = nullptr;
  bool sessionNotify_ = false;
};

}  // namespace ollindra::win32
