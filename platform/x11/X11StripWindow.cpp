/*
 * Keeps a child window over the target and copies target pixels into it. SetBounds and SetTop
 * store their values even after Close, but send no more requests, as the window's id is then dead;
 * the GC lives on until the destructor.
 */
#include "platform/x11/X11StripWindow.h"

#include <algorithm>

namespace ollindra::x11 {

X11StripWindow::X11StripWindow(Display* dpy, Window target, unsigned long pixel) : dpy_(dpy), target_(target) {
  XSetWindowAttributes attributes{};
  attributes.background_pixel = pixel;
  attributes.override_redirect = True;
  window_ = XCreateWindow(dpy_, target_, 0, 0, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWBackPixel | CWOverrideRedirect, &attributes);
  XGCValues values{};
  values.graphics_exposures = False;
  gc_ = XCreateGC(dpy_, window_, GCGraphicsExposures, &values);
}

X11StripWindow::~X11StripWindow() {
  Close();
  XFreeGC(dpy_, gc_);
}

void X11StripWindow::SetBounds(int left, int top, int clientWidth, int clientHeight) {
  left_ = left;
  top_ = top;
  width_ = clientWidth;
  height_ = clientHeight;
  // X refuses a window of zero width or height, so the window is at least 1 by 1, while width_ and
  // height_ keep the real values and CopyFromScreen then copies nothing.
  if (!closed_)
    XMoveResizeWindow(dpy_, window_, left, top, static_cast<unsigned>(std::max(clientWidth, 1)),
                      static_cast<unsigned>(std::max(clientHeight, 1)));
}

void X11StripWindow::SetTop(int top) {
  top_ = top;
  if (!closed_) XMoveWindow(dpy_, window_, left_, top);
}

void X11StripWindow::Show() {
  if (!closed_) XMapRaised(dpy_, window_);
}

void X11StripWindow::Close() {
  if (closed_) return;
  closed_ = true;
  XDestroyWindow(dpy_, window_);
}

void X11StripWindow::CopyFromScreen(int srcLeft, int srcTop, int width, int height) {
  const int w = std::min(width, width_), h = std::min(height, height_);
  if (closed_ || w <= 0 || h <= 0) return;
  XCopyArea(dpy_, target_, window_, gc_, srcLeft, srcTop, static_cast<unsigned>(w), static_cast<unsigned>(h), 0, 0);
}

}  // namespace ollindra::x11
