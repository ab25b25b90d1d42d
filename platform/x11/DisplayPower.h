// Whether the display is powered, as the server's DPMS extension tells: a
// display in standby, suspend or off, with power management on, shows
// nothing. One round trip a look.
#pragma once

#include <X11/Xlib.h>

#include <optional>

namespace ollindra::x11 {

class DisplayPower {
 public:
  explicit DisplayPower(Display* dpy);
  // Whether the server reports the display's power state at all.
  bool Reported() const { return reported_; }
  // Whether the display shows what is drawn; nothing when the server did
  // not answer (or reports no power state).
  std::optional<bool> On() const;

 private:
  Display* dpy_;
  bool reported_ = false;
};

}  // namespace ollindra::x11
