// The program's windows that the snow must spare (the settings window): their
// rectangles, caption and frame included, become the screen's protected
// areas while they are shown (GdiplusScreen clips every sprite against them),
// and wipe strips pass beneath them, so neither the flakes nor a strip ever
// covers them. A window reports itself whenever its place or visibility may
// have changed (WM_WINDOWPOSCHANGED), and is forgotten before it goes.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/ProtectedAreas.h"

namespace ollindra::win32 {

class ProtectedWindows {
 public:
  // areas must outlive this object.
  explicit ProtectedWindows(ProtectedAreas& areas) : areas_(areas) {}

  // Takes the window's current rectangle while it is shown, none while it
  // is hidden.
  void Update(HWND window);
  void Forget(HWND window);

  // The shown protected window lowest in the z-order (null when none): a
  // strip placed right beneath it lies beneath them all.
  HWND Lowest() const;

 private:
  ProtectedAreas& areas_;
  std::vector<HWND> windows_;
};

}  // namespace ollindra::win32
