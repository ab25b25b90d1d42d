#include "platform/win32/Win32StripWindow.h"

#include <algorithm>

#include "platform/win32/WindowProc.h"

namespace ollindra::win32 {

namespace {

constexpr const char* kClassName = "OllindraStrip";
constexpr UINT kMoveOnly = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;

}  // namespace

Win32StripWindow::Win32StripWindow(HINSTANCE instance, HWND owner, const ProtectedAreas* spared)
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
  if (!window_) return;
  ShapeAt(left, top);
  SetWindowPos(window_, nullptr, left, top, clientWidth, clientHeight, kMoveOnly);
}

void Win32StripWindow::SetTop(int top) {
  top_ = top;
  if (!window_) return;
  ShapeAt(left_, top);
  SetWindowPos(window_, nullptr, left_, top, 0, 0, kMoveOnly | SWP_NOSIZE);
}

// Before the move, so the strip never stands over a protected area even for
// a moment. No redraw: the strip keeps what it shows, and what it no longer
// covers is repainted by the windows there.
void Win32StripWindow::ShapeAt(int left, int top) {
  const PixelRect strip{left, top, width_, height_};
  if (!spared_ || !spared_->Overlaps(strip)) {
    if (shaped_) SetWindowRgn(window_, nullptr, FALSE);
    shaped_ = false;
    return;
  }
  HRGN region = CreateRectRgn(0, 0, width_, height_);
  spared_->ForEach([&](const PixelRect& r) {
    HRGN area = CreateRectRgn(r.left - left, r.top - top, r.left + r.width - left, r.top + r.height - top);
    CombineRgn(region, region, area, RGN_DIFF);
    DeleteObject(area);
  });
  // The window owns the region from now on.
  if (SetWindowRgn(window_, region, FALSE))
    shaped_ = true;
  else
    DeleteObject(region);
}

void Win32StripWindow::Show() {
  if (window_) ShowWindow(window_, SW_SHOWNOACTIVATE);
}

void Win32StripWindow::Close() {
  if (window_) DestroyWindow(window_);
}

void Win32StripWindow::CopyFromScreen(int srcLeft, int srcTop, int width, int height) {
  if (!window_) return;
  // Only the part of the rectangle on the virtual screen (the box around
  // every monitor, whose corner lies left of or above the primary's when a
  // monitor does) is copied; the rest of the strip keeps what it shows.
  const long long screenL = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const long long screenT = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const long long screenR = screenL + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const long long screenB = screenT + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  const long long left = std::max<long long>(srcLeft, screenL);
  const long long top = std::max<long long>(srcTop, screenT);
  const long long right = std::min<long long>(static_cast<long long>(srcLeft) + width, screenR);
  const long long bottom = std::min<long long>(static_cast<long long>(srcTop) + height, screenB);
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
