// The backdrop on Windows: a borderless popup over one monitor that shows the
// user's wallpaper, painted once into a bitmap at creation and copied to the
// screen on every WM_PAINT. It stays at the bottom of the z-order, beneath
// the settings window and the saver's topmost windows, never takes the focus
// and is never activated by a click, so the keyboard stays with the saver.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/win32/GdiplusWallpaper.h"
#include "platform/win32/WindowProc.h"

namespace ollindra::win32 {

// The window class, which the Wine tests look for.
constexpr const char* kBackdropClassName = "OllindraBackdrop";

class Win32BackdropWindow final : public BackdropWindow, public WindowOwner {
 public:
  // Reads the picture at wallpaperPath (empty: none), paints the backdrop,
  // and shows the window at the bottom of the z-order, painted.
  Win32BackdropWindow(HINSTANCE instance, HWND owner, const BackdropPlan& plan, const std::wstring& wallpaperPath);
  ~Win32BackdropWindow() override;
  Win32BackdropWindow(const Win32BackdropWindow&) = delete;
  Win32BackdropWindow& operator=(const Win32BackdropWindow&) = delete;

  bool ShowsPicture() const override { return showsPicture_; }
  HWND Window() const { return window_; }

  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void OnPaint(HWND window);
  static void KeepAtBottom(WINDOWPOS& position);

  BackdropPlan plan_;
  BackdropBitmap bitmap_;
  bool showsPicture_ = false;
};

}  // namespace ollindra::win32
