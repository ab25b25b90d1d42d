// The backdrop on Windows: a borderless popup over one monitor that shows the
// user's wallpaper, painted once into a bitmap (the colour at creation, the
// picture over it once read) and copied to the screen on every WM_PAINT. It stays at the bottom of the z-order, beneath
// the settings window and the saver's topmost windows, never takes the focus
// and is never activated by a click, so the keyboard stays with the saver.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/win32/GdiplusWallpaper.h"
#include "platform/win32/WallpaperRead.h"
#include "platform/win32/WindowProc.h"

namespace ollindra::win32 {

// The window class, which the Wine tests look for.
constexpr const char* kBackdropClassName = "OllindraBackdrop";

class Win32BackdropWindow final : public BackdropWindow, public WindowOwner {
 public:
  // Paints the backdrop, with the picture when `read` has ended (null: no
  // picture), and shows the window at the bottom of the z-order, painted. A
  // read still running paints the picture in when it ends.
  Win32BackdropWindow(HINSTANCE instance, HWND owner, const BackdropPlan& plan, std::shared_ptr<WallpaperRead> read);
  ~Win32BackdropWindow() override;
  Win32BackdropWindow(const Win32BackdropWindow&) = delete;
  Win32BackdropWindow& operator=(const Win32BackdropWindow&) = delete;

  bool ShowsPicture() const override { return showsPicture_; }
  HWND Window() const { return window_; }

  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void OnPaint(HWND window);
  // The read has ended: the picture, if there is one, painted into the
  // bitmap once, and shown.
  void OnPictureRead();
  bool PaintPicture();
  static void KeepAtBottom(WINDOWPOS& position);

  BackdropPlan plan_;
  BackdropBitmap bitmap_;
  std::shared_ptr<WallpaperRead> read_;
  bool showsPicture_ = false;
};

}  // namespace ollindra::win32
