#include "platform/win32/Win32StripWindow.h"

#include <algorithm>

#include "platform/win32/WindowProc.h"

namespace ollindra::win32 {

namespace {

constexpr const char* kClassName = "OllindraStrip";
constexpr UINT kMoveOnly = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;

}  // namespace

Win32StripWindow::Win32StripWindow(HINSTANCE instance, HWND owner, const ProtectedWindows* spared)
    : spared_(spared) {
  RegisterWindowClass<Win32StripWindow>(instance, kClassName, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  window_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClassName, "", WS_POPUP, 0, 0, 0,
                            0, owner, nullptr, instance, this);
}

Win32StripWindow::~Win32StripWindow() { Close(); }

void Win32StripWindow::SetBounds(int left, int top, int clientWidth, int clientHeight) {
  left_ = left;
  top_ = top;
  width_ = clientWidth;
  height_ = clientHeight;
  if (window_) SetWindowPos(window_, nullptr, left, top, clientWidth, clientHeight, kMoveOnly);
}

void Win32StripWindow::SetTop(int top) {
  top_ = top;
  if (window_) SetWindowPos(window_, nullptr, left_, top, 0, 0, kMoveOnly | SWP_NOSIZE);
}

void Win32StripWindow::Show() {
  if (!window_) return;
  // Right beneath the lowest protected window, still above every window that
  // does not stay on top; the moves that follow keep that place.
  if (HWND above = spared_ ? spared_->Lowest() : nullptr) {
    SetWindowPos(window_, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return;
  }
  ShowWindow(window_, SW_SHOWNOACTIVATE);
}

void Win32StripWindow::Close() {
  if (window_) DestroyWindow(window_);
}

void Win32StripWindow::CopyFromScreen(int srcLeft, int srcTop, int width, int height) {
  if (!window_) return;
  // Only the part of the rectangle on the primary screen is copied; the rest
  // of the strip keeps what it shows.
  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  const long long left = std::max<long long>(srcLeft, 0);
  const long long top = std::max<long long>(srcTop, 0);
  const long long right = std::min<long long>(static_cast<long long>(srcLeft) + width, screenW);
  const long long bottom = std::min<long long>(static_cast<long long>(srcTop) + height, screenH);
  if (right <= left || bottom <= top) return;

  HDC screen = GetDC(nullptr);
  HDC own = GetDC(window_);
  BitBlt(own, static_cast<int>(left - srcLeft), static_cast<int>(top - srcTop), static_cast<int>(right - left),
         static_cast<int>(bottom - top), screen, static_cast<int>(left), static_cast<int>(top), SRCCOPY);
  ReleaseDC(window_, own);
  ReleaseDC(nullptr, screen);
}

LRESULT Win32StripWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace ollindra::win32
