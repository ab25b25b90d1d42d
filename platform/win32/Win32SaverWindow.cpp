#include "platform/win32/Win32SaverWindow.h"

#include <cstdint>

#include "platform/win32/Boundary.h"
#include "platform/win32/Win32Keys.h"
#include "platform/win32/WindowProc.h"

namespace ollindra::win32 {

namespace {

constexpr const char* kClassName = "OllindraSaver";
constexpr COLORREF kWhite = RGB(255, 255, 255);

// GUID_CONSOLE_DISPLAY_STATE, defined here: older import libraries lack it.
constexpr GUID kConsoleDisplayState = {0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
// Its values: the displays off, on, dimmed (still seen).
constexpr DWORD kDisplayOff = 0;

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
// The slow check of the monitors: one EnumDisplayMonitors every 2 s.
constexpr UINT_PTR kMonitorCheckTimer = 1;
constexpr UINT kMonitorCheckMs = 2000;

std::vector<RECT> CurrentMonitors() {
  std::vector<RECT> monitors;
  ForEachMonitor([&monitors](HMONITOR, const RECT& rect) { monitors.push_back(rect); });
  return monitors;
}

bool SameMonitors(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!EqualRect(&a[i], &b[i])) return false;
  return true;
}

#ifndef WM_WTSSESSION_CHANGE
#define WM_WTSSESSION_CHANGE 0x02B1
#endif
constexpr WPARAM kConsoleConnect = 0x1;     // WTS_CONSOLE_CONNECT
constexpr WPARAM kConsoleDisconnect = 0x2;  // WTS_CONSOLE_DISCONNECT
constexpr WPARAM kRemoteConnect = 0x3;      // WTS_REMOTE_CONNECT
constexpr WPARAM kRemoteDisconnect = 0x4;   // WTS_REMOTE_DISCONNECT
constexpr DWORD kNotifyThisSession = 0;     // NOTIFY_FOR_THIS_SESSION

// Entry points that older systems (and some import libraries) lack, looked
// up when needed; null where missing.
template <class Function>
Function FunctionOf(const char* module, const char* name, bool load) {
  HMODULE handle = load ? LoadLibraryA(module) : GetModuleHandleA(module);
  // Through void*: a FARPROC is a different function type.
  return handle ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name))) : nullptr;
}

}  // namespace

Win32SaverWindow::Win32SaverWindow(HINSTANCE instance, HWND owner, Dispatcher& dispatcher, SaverWindowEvents& events)
    : dispatcher_(dispatcher), events_(events) {
  RegisterWindowClass<Win32SaverWindow>(instance, kClassName, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // No border, so the window and its client area coincide.
  window_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_LAYERED, kClassName, "Ollindra", WS_POPUP, kLeft, kTop,
                            kClientWidth, kClientHeight, owner, nullptr, instance, this);
  if (!window_) return;
  // Every pixel is white, the key colour: the window shows nothing, and
  // mouse input falls through to whatever is beneath.
  SetLayeredWindowAttributes(window_, kWhite, 0, LWA_COLORKEY);
  open_ = true;
  RegisterNotifications();
  lastMonitors_ = CurrentMonitors();
  SetTimer(window_, kMonitorCheckTimer, kMonitorCheckMs, nullptr);
}

Win32SaverWindow::~Win32SaverWindow() { Destroy(); }

// The power notification reports the displays' state at once after
// registering, and on every change.
void Win32SaverWindow::RegisterNotifications() {
  using RegisterPower = HPOWERNOTIFY(WINAPI*)(HANDLE, LPCGUID, DWORD);
  if (auto registerPower = FunctionOf<RegisterPower>("user32.dll", "RegisterPowerSettingNotification", false))
    powerNotify_ = registerPower(window_, &kConsoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE);
  using RegisterSession = BOOL(WINAPI*)(HWND, DWORD);
  if (auto registerSession = FunctionOf<RegisterSession>("wtsapi32.dll", "WTSRegisterSessionNotification", true))
    sessionNotify_ = registerSession(window_, kNotifyThisSession) != FALSE;
}

void Win32SaverWindow::UnregisterNotifications() {
  using UnregisterPower = BOOL(WINAPI*)(HPOWERNOTIFY);
  if (powerNotify_)
    if (auto unregisterPower = FunctionOf<UnregisterPower>("user32.dll", "UnregisterPowerSettingNotification", false))
      unregisterPower(powerNotify_);
  powerNotify_ = nullptr;
  using UnregisterSession = BOOL(WINAPI*)(HWND);
  if (sessionNotify_)
    if (auto unregisterSession = FunctionOf<UnregisterSession>("wtsapi32.dll", "WTSUnRegisterSessionNotification", false))
      unregisterSession(window_);
  sessionNotify_ = false;
}

void Win32SaverWindow::Destroy() {
  open_ = false;
  if (window_) DestroyWindow(window_);
}

void Win32SaverWindow::OnKeyDown(WPARAM key) {
  const Key pressed = KeyOfVirtualKey(key);
  dispatcher_.CallOrDefer([this, pressed] {
    if (open_) events_.OnKeyDown(pressed);
  });
}

void Win32SaverWindow::OnClose() {
  dispatcher_.CallOrDefer([this] {
    if (open_) events_.OnCloseRequest();
  });
}

void Win32SaverWindow::OnDisplayChange() {
  lastMonitors_ = CurrentMonitors();
  dispatcher_.CallOrDefer([this] {
    if (open_) events_.OnDisplayChange();
  });
}

void Win32SaverWindow::CheckMonitors() {
  if (SameMonitors(CurrentMonitors(), lastMonitors_)) return;
  OnDisplayChange();
}

// The setting comes as a pointer that the message carries as it is, even
// from another process (Wine passes it on unchanged): it is copied through
// ReadProcessMemory, which fails on an address that is not readable here
// instead of faulting, and the message is then passed over.
void Win32SaverWindow::OnPowerSetting(LPARAM setting) {
  struct DisplayStateSetting {
    GUID setting;
    DWORD length;
    DWORD state;
  } notice{};
  SIZE_T read = 0;
  if (!setting ||
      !ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<const void*>(setting), &notice, sizeof notice, &read) ||
      read != sizeof notice)
    return;
  if (!IsEqualGUID(notice.setting, kConsoleDisplayState) || notice.length < sizeof(DWORD)) return;
  displaysOn_ = notice.state != kDisplayOff;
  ReportSeen();
}

void Win32SaverWindow::OnSessionChange(WPARAM change) {
  if (change == kConsoleDisconnect || change == kRemoteDisconnect)
    sessionHere_ = false;
  else if (change == kConsoleConnect || change == kRemoteConnect)
    sessionHere_ = true;
  else
    return;
  ReportSeen();
}

void Win32SaverWindow::ReportSeen() {
  const bool seen = displaysOn_ && sessionHere_;
  if (seen == seen_) return;
  seen_ = seen;
  dispatcher_.CallOrDefer([this, seen] {
    if (open_) events_.OnVisibilityChange(seen);
  });
}

void Win32SaverWindow::OnDestroy() {
  KillTimer(window_, kMonitorCheckTimer);
  UnregisterNotifications();
  open_ = false;
  PostQuitMessage(0);
}

LRESULT Win32SaverWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      OnKeyDown(wParam);
      return 0;
    case WM_SYSKEYDOWN:
      // The key goes to the behaviour first; the default handling still
      // follows, so Alt+F4 still turns into a close request.
      OnKeyDown(wParam);
      if (!IsWindow(window)) return 0;
      break;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DISPLAYCHANGE:
      OnDisplayChange();
      return 0;
    case WM_SETTINGCHANGE:
      if (wParam == SPI_SETWORKAREA) CheckMonitors();
      break;
    case WM_DPICHANGED:
      CheckMonitors();
      return 0;
    case WM_TIMER:
      if (wParam != kMonitorCheckTimer) break;
      CheckMonitors();
      return 0;
    case WM_POWERBROADCAST:
      if (wParam == PBT_POWERSETTINGCHANGE) OnPowerSetting(lParam);
      return TRUE;
    case WM_WTSSESSION_CHANGE:
      OnSessionChange(wParam);
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace ollindra::win32
