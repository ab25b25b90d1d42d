/*
 * Settles once, at construction, whether the server can do DPMS; without it, later queries return
 * empty with no round trip.
 */
#include "platform/x11/DisplayPower.h"

#include <X11/Xmd.h>
#include <X11/extensions/dpms.h>

namespace ollindra::x11 {

DisplayPower::DisplayPower(Display* dpy) : dpy_(dpy) {
  int event = 0, error = 0;
  reported_ = DPMSQueryExtension(dpy_, &event, &error) && DPMSCapable(dpy_);
}

std::optional<bool> DisplayPower::On() const {
  if (!reported_) return std::nullopt;
  CARD16 level = DPMSModeOn;
  BOOL enabled = False;
  if (!DPMSInfo(dpy_, &level, &enabled)) return std::nullopt;
  // The level counts only while DPMS is enabled: disabled gives true, enabled in standby false.
  return !enabled || level == DPMSModeOn;
}

}  // namespace ollindra::x11
