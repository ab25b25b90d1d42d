// The connection to the X server that the hack draws through: the display,
// the RENDER extension's ARGB format, and a record of X errors instead of
// Xlib's default of printing and exiting, so a window that the screen saver
// daemon destroys under the hack ends it quietly.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <memory>
#include <string>

namespace ollindra::x11 {

class XConnection {
 public:
  // Opens $DISPLAY and checks for RENDER; null with the reason in *why.
  static std::unique_ptr<XConnection> Open(std::string* why);
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  Display* Dpy() const { return dpy_; }
  int ScreenNumber() const { return screen_; }
  Window Root() const { return RootWindow(dpy_, screen_); }
  // 32-bit ARGB with premultiplied alpha: the sprite's pictures.
  XRenderPictFormat* ArgbFormat() const { return argb_; }

  // X errors seen so far, and the text of the latest one.
  unsigned long ErrorCount() const;
  std::string LastError() const;

  // True when `window` exists now (a round trip; errors it causes are not
  // counted).
  bool WindowExists(Window window);

 private:
  XConnection(Display* dpy, XRenderPictFormat* argb);
  Display* dpy_;
  int screen_;
  XRenderPictFormat* argb_;
};

// Counts the X errors of the requests made while it lives and takes them
// out of the count again: for a request whose failure is an answer.
class ErrorTrap {
 public:
  explicit ErrorTrap(XConnection& x);
  ~ErrorTrap();
  // Waits for the server (XSync) and says whether a request failed.
  bool Failed();

 private:
  XConnection& x_;
  unsigned long before_;
  bool synced_ = false;
};

}  // namespace ollindra::x11
