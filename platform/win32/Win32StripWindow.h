// The wipe strip on Windows: a borderless, topmost, opaque popup in the
// button-face colour that never takes the focus (the keyboard stays with the
// saver window). Moving it with SetWindowPos uncovers a band, and the windows
// beneath repaint it: that is what wipes the snow. Where it meets a
// protected area (the settings window) its window region leaves that area
// out, so it never covers it. (Not the z-order: Wine's X11 driver stacks its
// X windows only by raising, so a strip slipped in beneath a window there
// is still drawn over it.)
#pragma once

#include <windows.h>

#include "platform/Platform.h"
#include "platform/ProtectedAreas.h"
#include "platform/win32/WindowProc.h"

namespace ollindra::win32 {

class Win32StripWindow final : public StripWindow, public WindowOwner {
 public:
  // spared (which must outlive the strip) may be null: nothing to leave out.
  Win32StripWindow(HINSTANCE instance, HWND owner, const ProtectedAreas* spared = nullptr);
  ~Win32StripWindow() override;
  Win32StripWindow(const Win32StripWindow&) = delete;
  Win32StripWindow& operator=(const Win32StripWindow&) = delete;

  void SetBounds(int left, int top, int clientWidth, int clientHeight) override;
  int Top() const override { return top_; }
  void SetTop(int top) override;
  int ClientWidth() const override { return width_; }
  int ClientHeight() const override { return height_; }
  void Show() override;
  void Close() override;
  void CopyFromScreen(int srcLeft, int srcTop, int width, int height) override;

  HWND Window() const { return window_; }

  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  // Gives the window, about to stand at (left, top), a region without the
  // protected areas it would cover there, or no region when it covers none.
  void ShapeAt(int left, int top);

  const ProtectedAreas* spared_;
  bool shaped_ = false;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace ollindra::win32
