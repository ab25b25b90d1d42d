/*
 * Draws a movable band on the root with fills, copies and clears. SetBounds takes the origin from
 * the first monitor, and nothing is drawn until Show. SetTop clears what the band leaves but does
 * not paint its new place, which is for CopyFromScreen to fill. Close is final: a later Show does
 * nothing.
 */
#include "platform/x11/X11RootStrip.h"

#include <algorithm>

namespace ollindra::x11 {

X11RootStrip::X11RootStrip(Display* dpy, Window root, unsigned long pixel, const std::vector<PixelRect>& monitors)
    : dpy_(dpy), root_(root), monitors_(monitors) {
  XGCValues values{};
  // Otherwise each copy could send exposure events back to the hack's queue.
  values.graphics_exposures = False;
  values.subwindow_mode = ClipByChildren;
  values.foreground = pixel;
  gc_ = XCreateGC(dpy_, root_, GCGraphicsExposures | GCSubwindowMode | GCForeground, &values);
}

X11RootStrip::~X11RootStrip() {
  Close();
  XFreeGC(dpy_, gc_);
}

void X11RootStrip::SetBounds(int left, int top, int clientWidth, int clientHeight) {
  // The old band must be cleared while the fields still describe it.
  if (shown_) ClearBand();
  originX_ = monitors_.empty() ? 0 : monitors_.front().left;
  originY_ = monitors_.empty() ? 0 : monitors_.front().top;
  left_ = left;
  top_ = top;
  width_ = clientWidth;
  height_ = clientHeight;
  if (shown_) FillBand();
}

void X11RootStrip::SetTop(int top) {
  const int old = top_;
  top_ = top;
  if (!shown_) return;
  // With height 10, a step from 20 to 23 clears rows 20 to 22; a jump to 40 stops at row 29, the
  // old band's last.
  if (top > old)
    ClearRows(old, std::min(old + height_, top));
  else if (top < old)
    ClearRows(std::max(top + height_, old), old + height_);
}

void X11RootStrip::Show() {
  if (shown_ || closed_) return;
  shown_ = true;
  FillBand();
}

void X11RootStrip::Close() {
  if (closed_) return;
  closed_ = true;
  if (shown_) ClearBand();
  shown_ = false;
}

void X11RootStrip::CopyFromScreen(int srcLeft, int srcTop, int width, int height) {
  const int w = std::min(width, width_), h = std::min(height, height_);
  if (!shown_ || w <= 0 || h <= 0) return;
  XCopyArea(dpy_, root_, root_, gc_, originX_ + srcLeft, originY_ + srcTop, static_cast<unsigned>(w),
            static_cast<unsigned>(h), RootLeft(), RootTop());
}

// The clients' windows keep theirs.
void X11RootStrip::ClearRows(int from, int to) {
  if (width_ <= 0 || to <= from) return;
  XClearArea(dpy_, root_, RootLeft(), originY_ + from, static_cast<unsigned>(width_), static_cast<unsigned>(to - from),
             False);
}

void X11RootStrip::FillBand() {
  if (width_ > 0 && height_ > 0)
    XFillRectangle(dpy_, root_, gc_, RootLeft(), RootTop(), static_cast<unsigned>(width_),
                   static_cast<unsigned>(height_));
}

}  // namespace ollindra::x11
