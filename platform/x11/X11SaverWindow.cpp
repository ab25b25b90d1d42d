/*
 * Passes what the platform sees to the behaviour while open_ is true. Destroy takes effect once:
 * it stops that flow, unmaps the hack's own window if there is one, and ends the loop.
 */
#include "platform/x11/X11SaverWindow.h"

#include "platform/x11/X11Keys.h"

namespace ollindra::x11 {

X11SaverWindow::X11SaverWindow(Display* dpy, Window ownWindow, posix::EventLoop& loop, SaverWindowEvents& events,
                               X11SaverWindow** current)
    : dpy_(dpy), ownWindow_(ownWindow), loop_(loop), events_(events), current_(current) {
  *current_ = this;
}

X11SaverWindow::~X11SaverWindow() {
  Destroy();
  // A newer window may have taken the record meanwhile, and its entry must stay.
  if (*current_ == this) *current_ = nullptr;
}

void X11SaverWindow::Destroy() {
  if (!open_) return;
  open_ = false;
  if (ownWindow_ != None) XUnmapWindow(dpy_, ownWindow_);
  loop_.End();
}

void X11SaverWindow::OnKeyPress(KeySym key) {
  if (open_) events_.OnKeyDown(KeyOf(key));
}

void X11SaverWindow::OnCloseRequest() {
  if (open_) events_.OnCloseRequest();
}

void X11SaverWindow::OnDisplayChange() {
  if (open_) events_.OnDisplayChange();
}

void X11SaverWindow::OnVisibilityChange(bool seen) {
  if (open_) events_.OnVisibilityChange(seen);
}

}  // namespace ollindra::x11
