// The frame-rate read-out (-fps) over the target window: the snow's steps
// counted, and their rate drawn in the lower left corner as hacks show it,
// white core X text on a black box. The platform draws it anew after every
// step of its loop that ticked a timer (a snow step or a strip's move) and
// ran what the ticks posted, so a strip passing over it or the snow falling
// on it never leaves it covered, and a number never stands over an older
// one; the snow elsewhere is drawn exactly as without it.
#pragma once

#include <X11/Xlib.h>

#include "platform/FrameRate.h"
#include "platform/x11/RenderScreen.h"
#include "platform/x11/XConnection.h"

namespace ollindra::x11 {

class FrameRateOverlay {
 public:
  // target: the window's screen, whose height places the box.
  FrameRateOverlay(XConnection& x, RenderScreen& target);
  ~FrameRateOverlay();
  FrameRateOverlay(const FrameRateOverlay&) = delete;
  FrameRateOverlay& operator=(const FrameRateOverlay&) = delete;

  // One step of the snow, now.
  void CountStep();
  // The box with the rate as of now.
  void Draw();

 private:
  XConnection& x_;
  RenderScreen& target_;
  FrameRateCounter counter_;
  GC gc_ = nullptr;
  XFontStruct* font_ = nullptr;
  bool fontLoaded_ = false;  // by name: freed as a font, else as its metrics only
  int boxWidth_ = 0;
};

}  // namespace ollindra::x11
