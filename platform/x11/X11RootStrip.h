// The wipe strip on the root: a band the hack draws on the root itself, so
// the clients' windows clip it as they clip the snow and it never covers
// them (a window there would sweep over every other client's window). It
// steps as the window would: the band it leaves is cleared from the root's
// background, and where it stands the root shows the band below it (or,
// until the first copy, the strip's plain colour).
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "platform/Platform.h"

namespace ollindra::x11 {

class X11RootStrip final : public StripWindow {
 public:
  // pixel: the button face in the root's colormap. monitors: the platform's
  // list of the root's monitors (root coordinates, the primary first), which
  // must outlive the strip; the strip's coordinates count from the primary's
  // corner.
  X11RootStrip(Display* dpy, Window root, unsigned long pixel, const std::vector<PixelRect>& monitors);
  ~X11RootStrip() override;
  X11RootStrip(const X11RootStrip&) = delete;
  X11RootStrip& operator=(const X11RootStrip&) = delete;

  // The root coordinates of the band follow the monitors as they are now;
  // a later change of the monitors leaves the strip where it is.
  void SetBounds(int left, int top, int clientWidth, int clientHeight) override;
  int Top() const override { return top_; }
  // Clears the rows of the old band that the new one leaves.
  void SetTop(int top) override;
  int ClientWidth() const override { return width_; }
  int ClientHeight() const override { return height_; }
  void Show() override;
  void Close() override;
  // The root's own pixels only: what the clients' windows cover is not
  // copied (the root's background stands in for it).
  void CopyFromScreen(int srcLeft, int srcTop, int width, int height) override;

 private:
  int RootLeft() const { return originX_ + left_; }
  int RootTop() const { return originY_ + top_; }
  // Clears the rows [from, to) of the band from the root's background.
  void ClearRows(int from, int to);
  void ClearBand() { ClearRows(top_, top_ + height_); }
  void FillBand();

  Display* dpy_;
  Window root_;
  const std::vector<PixelRect>& monitors_;
  GC gc_ = nullptr;
  int originX_ = 0, originY_ = 0;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool shown_ = false;
  bool closed_ = false;
};

}  // namespace ollindra::x11
