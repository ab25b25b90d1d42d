// The saver window of the hack. With -window it is the hack's own window,
// which takes keys and the window manager's close; elsewhere it has no
// window of its own (keys belong to the daemon). Either way it passes on to
// the behaviour what the platform sees: a change of the target's size or of
// the root's monitors, and whether the display is powered. Destroying it
// ends the loop.
#pragma once

#include <X11/Xlib.h>

#include "platform/Platform.h"
#include "platform/posix/EventLoop.h"

namespace ollindra::x11 {

class X11SaverWindow final : public MainWindow {
 public:
  // ownWindow: the hack's own window, None for a target of another's.
  // current: the platform's record of its saver window, which points at
  // this one while it lives.
  X11SaverWindow(Display* dpy, Window ownWindow, posix::EventLoop& loop, SaverWindowEvents& events,
                 X11SaverWindow** current);
  ~X11SaverWindow() override;
  X11SaverWindow(const X11SaverWindow&) = delete;
  X11SaverWindow& operator=(const X11SaverWindow&) = delete;

  // Gone from the screen at once; the window itself goes with the platform,
  // after the pictures drawn onto it.
  void Destroy() override;
  bool IsOpen() const override { return open_; }

  // What the platform passes on, to an open window only.
  void OnKeyPress(KeySym key);
  void OnCloseRequest();
  void OnDisplayChange();
  void OnVisibilityChange(bool seen);

 private:
  Display* dpy_;
  Window ownWindow_;
  posix::EventLoop& loop_;
  SaverWindowEvents& events_;
  X11SaverWindow** current_;
  bool open_ = true;
};

}  // namespace ollindra::x11
