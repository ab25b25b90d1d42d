// An X11 key symbol as the behaviour's key (platform/Keys.h).
#pragma once

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "platform/Keys.h"

namespace ollindra::x11 {

inline Key KeyOf(KeySym key) { return key == XK_Escape ? Key::Escape : Key::Other; }

}  // namespace ollindra::x11
