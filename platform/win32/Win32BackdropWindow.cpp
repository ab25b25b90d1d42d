#include "platform/win32/Win32BackdropWindow.h"

namespace ollindra::win32 {

namespace {

COLORREF ColourRef(Argb colour) {
  return RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

}  // namespace

// Posted by the reading thread when the picture's bytes are there.
constexpr UINT kPictureReadMessage = WM_APP + 1;

Win32BackdropWindow::Win32BackdropWindow(HINSTANCE instance, HWND owner, const BackdropPlan& plan,
                                         std::shared_ptr<WallpaperRead> read)
    : plan_(plan), bitmap_(plan.monitor.width, plan.monitor.height), read_(std::move(read)) {
  // The picture over the colour if it has been read, else the colour until
  // it has. Scaled once: no tick ever scales it again.
  const bool pictured = read_ && read_->Ended() && PaintPicture();
  if (!pictured && bitmap_.Dc())
    PaintBackdrop(bitmap_.Dc(), bitmap_.Width(), bitmap_.Height(), plan.colour, nullptr, {});
  // No background brush: every paint covers the whole update region itself.
  RegisterWindowClass<Win32BackdropWindow>(instance, kBackdropClassName, nullptr);
  window_ = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kBackdropClassName, "", WS_POPUP,
                            plan.monitor.left, plan.monitor.top, plan.monitor.width, plan.monitor.height, owner,
                            nullptr, instance, this);
  if (!window_) return;
  SetWindowPos(window_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // Painted now, before the first flake is drawn over it.
  UpdateWindow(window_);
  // Without the picture yet: a read still running tells the window when it
  // ends, and one that has ended since it was asked above is painted in now.
  if (read_ && !showsPicture_ && !read_->NotifyWhenRead(window_, kPictureReadMessage)) OnPictureRead();
}

Win32BackdropWindow::~Win32BackdropWindow() {
  if (!window_) return;
  if (read_) read_->Forget(window_);
  DestroyWindow(window_);
}

bool Win32BackdropWindow::PaintPicture() {
  const WallpaperPicture* picture = read_ ? read_->Picture() : nullptr;
  if (!picture || !bitmap_.Dc()) return false;
  const WallpaperPlacement placement =
      PlaceWallpaper(plan_.style, plan_.monitor, plan_.virtualScreen, picture->Width(), picture->Height());
  PaintBackdrop(bitmap_.Dc(), bitmap_.Width(), bitmap_.Height(), plan_.colour, picture, placement);
  showsPicture_ = true;
  return true;
}

// The whole monitor shows the picture at once, over the snow drawn there
// while it was being read; the snow goes on over it.
void Win32BackdropWindow::OnPictureRead() {
  if (showsPicture_ || !PaintPicture() || !window_) return;
  InvalidateRect(window_, nullptr, FALSE);
  UpdateWindow(window_);
}

void Win32BackdropWindow::OnPaint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  const RECT& r = paint.rcPaint;
  if (bitmap_.Dc()) {
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, bitmap_.Dc(), r.left, r.top, SRCCOPY);
  } else {
    HBRUSH brush = CreateSolidBrush(ColourRef(plan_.colour));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
  EndPaint(window, &paint);
}

// Whatever asks to raise it (a click, the system bringing the program's
// windows forward), it goes back beneath the others.
void Win32BackdropWindow::KeepAtBottom(WINDOWPOS& position) {
  if (!(position.flags & SWP_NOZORDER)) position.hwndInsertAfter = HWND_BOTTOM;
}

LRESULT Win32BackdropWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers it
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case kPictureReadMessage:
      OnPictureRead();
      return 0;
    case WM_WINDOWPOSCHANGING:
      KeepAtBottom(*reinterpret_cast<WINDOWPOS*>(lParam));
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace ollindra::win32
