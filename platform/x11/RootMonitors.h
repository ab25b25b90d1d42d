// The monitors of the root window, as RandR lists them (its monitors, since
// RandR 1.5): the hack drawing on the root by hand gives each a field of its
// own, as the saver does on Windows. The rectangles are in root coordinates.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "engine/Surface.h"

namespace ollindra::x11 {

struct ListedMonitor {
  PixelRect rect;
  bool primary = false;
};

// The monitors that get a field: each cut to the root, those left empty
// dropped, one of each rectangle (mirrored outputs share one), the primary
// first and the others in the order listed. Empty when none is left.
std::vector<PixelRect> FieldMonitors(const std::vector<ListedMonitor>& listed, int rootWidth, int rootHeight);

// The root's monitors as the server lists them now; empty when the server
// has no RandR 1.5.
std::vector<ListedMonitor> ReadRootMonitors(Display* dpy, Window root);

}  // namespace ollindra::x11
