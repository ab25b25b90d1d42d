#include "platform/win32/Win32SaverWindow.h"

#include <cstdint>

#include "platform/win32/Win32Keys.h"
#include "platform/win32/WindowProc.h"

namespace ollindra::win32 {

namespace {

constexpr const char* kClassName = "OllindraSaver";
constexpr COLORREF kWhite = RGB(255, 255, 255);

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
}

Win32SaverWindow::~Win32SaverWindow() { Destroy(); }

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
  dispatcher_.CallOrDefer([this] {
    if (open_) events_.OnDisplayChange();
  });
}

void Win32SaverWindow::OnDestroy() {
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
    case WM_DESTROY:
      OnDestroy();
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace ollindra::win32
