/*
 * Turns focus and close messages on a zero-sized popup into actions on a separately supplied main
 * window, and leaves other messages to the system's default handling. While no live main window is
 * set, both are swallowed without effect.
 */
#include "platform/win32/AppWindow.h"

#include "platform/win32/Resources.h"
#include "platform/win32/WindowProc.h"

namespace ollindra::win32 {

namespace {

constexpr const char* kClassName = "OllindraApplication";

}  // namespace

AppWindow::AppWindow(HINSTANCE instance, const char* title) {
  HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(OLLINDRA_IDI_APP));
  RegisterWindowClass<AppWindow>(instance, kClassName, nullptr, icon);
  window_ = CreateWindowExA(WS_EX_APPWINDOW, kClassName, title, WS_POPUP | WS_SYSMENU, 0, 0, 0, 0, nullptr, nullptr,
                            instance, this);
}

AppWindow::~AppWindow() {
  // Windows owned by this one are destroyed along with it.
  if (window_) DestroyWindow(window_);
}

void AppWindow::Show() {
  if (window_) ShowWindow(window_, SW_SHOWNOACTIVATE);
}

void AppWindow::OnSetFocus() {
  if (main_ && IsWindow(main_)) SetFocus(main_);
}

void AppWindow::OnClose() {
  if (main_ && IsWindow(main_)) PostMessageA(main_, WM_CLOSE, 0, 0);
}

LRESULT AppWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS:
      OnSetFocus();
      return 0;
    case WM_CLOSE:
      OnClose();
      // DefWindowProcA would answer WM_CLOSE by destroying this window, and the windows it owns,
      // before the main window handles its posted close.
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace ollindra::win32
