// The wipe strip on a window: a child window of the target in the
// button-face colour, placed by the hack alone (also under a window
// manager). When it moves on or closes, the X server repaints the band it
// leaves with the target's background (its colour or pixmap), which removes
// the snow there, as the windows beneath repaint on Windows.
#pragma once

#include <X11/Xlib.h>

#include "platform/Platform.h"

namespace ollindra::x11 {

class X11StripWindow final : public StripWindow {
 public:
  // pixel: the button face in the target's colormap.
  X11StripWindow(Display* dpy, Window target, unsigned long pixel);
  ~X11StripWindow() override;
  X11StripWindow(const X11StripWindow&) = delete;
  X11StripWindow& operator=(const X11StripWindow&) = delete;

  void SetBounds(int left, int top, int clientWidth, int clientHeight) override;
  int Top() const override { return top_; }
  void SetTop(int top) override;
  int ClientWidth() const override { return width_; }
  int ClientHeight() const override { return height_; }
  void Show() override;
  void Close() override;
  // What lies outside the target, or under another window, is not copied.
  void CopyFromScreen(int srcLeft, int srcTop, int width, int height) override;

 private:
  Display* dpy_;
  Window target_;
  Window window_ = None;
  GC gc_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool closed_ = false;
};

}  // namespace ollindra::x11
