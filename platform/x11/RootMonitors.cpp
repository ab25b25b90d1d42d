/*
 * Reads the monitors from the server and turns them into the rectangles that get a field.
 * ReadRootMonitors talks to RandR, while FieldMonitors works on plain values alone and needs no
 * display.
 */
#include "platform/x11/RootMonitors.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace ollindra::x11 {

std::vector<PixelRect> FieldMonitors(const std::vector<ListedMonitor>& listed, int rootWidth, int rootHeight) {
  std::vector<PixelRect> fields;
  bool primaryFound = false;
  for (const ListedMonitor& monitor : listed) {
    const PixelRect& r = monitor.rect;
    if (r.width <= 0 || r.height <= 0) continue;
    // In 64 bits: a server may list anything.
    const long long left = std::max<long long>(r.left, 0), top = std::max<long long>(r.top, 0);
    // On a root 1920 wide, a monitor at -100 with width 500 is cut to left 0 and right 400, so its
    // width becomes 400.
    const long long right = std::min<long long>(static_cast<long long>(r.left) + r.width, rootWidth);
    const long long bottom = std::min<long long>(static_cast<long long>(r.top) + r.height, rootHeight);
    if (right <= left || bottom <= top) continue;
    const PixelRect cut{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                        static_cast<int>(bottom - top)};
    // Compared after the cut, so two monitors that differ only outside the root count as one.
    const auto same = std::find(fields.begin(), fields.end(), cut);
    if (same != fields.end()) {
      // A mirror of the primary makes the primary's rectangle lead.
      if (monitor.primary && !primaryFound) {
        // Moves this entry to the front and keeps the others in order: A, B, C with C primary
        // becomes C, A, B.
        std::rotate(fields.begin(), same, same + 1);
        primaryFound = true;
      }
      continue;
    }
    if (monitor.primary && !primaryFound) {
      fields.insert(fields.begin(), cut);
      primaryFound = true;
    } else {
      fields.push_back(cut);
    }
  }
  return fields;
}

std::vector<ListedMonitor> ReadRootMonitors(Display* dpy, Window root) {
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(dpy, &event, &error) || !XRRQueryVersion(dpy, &major, &minor)) return {};
  if (major < 1 || (major == 1 && minor < 5)) return {};
  int count = 0;
  // True asks for the active monitors alone; a null result gives an empty list.
  XRRMonitorInfo* monitors = XRRGetMonitors(dpy, root, True, &count);
  std::vector<ListedMonitor> listed;
  for (int i = 0; monitors && i < count; ++i)
    listed.push_back({PixelRect{monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height},
                      monitors[i].primary != 0});
  if (monitors) XRRFreeMonitors(monitors);
  return listed;
}

}  // namespace ollindra::x11
