// The wipe strip on Windows: a borderless, topmost, opaque popup in the
// button-face colour that never takes the focus (the keyboard stays with the
// saver window). Moving it with SetWindowPos uncovers a band, and the windows
// beneath repaint it: that is what wipes the snow. It is shown beneath the
// protected windows (the settings window), so it never covers them.
#pragma once

#include <windows.h>

#include "platform/Platform.h"
#include "platform/win32/ProtectedWindows.h"
#include "platform/win32/WindowProc.h"

namespace ollindra::win32 {

class Win32StripWindow final : public StripWindow, public WindowOwner {
 public:
  // spared (which must outlive the strip) may be null: no window to pass
  // beneath.
  Win32StripWindow(HINSTANCE instance, HWND owner, const ProtectedWindows* spared = nullptr);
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
  const ProtectedWindows* spared_;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace ollindra::win32
