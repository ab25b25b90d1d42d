// The program's windows that the snow must spare (the settings window): their
// rectangles, caption and frame included, become the screen's protected
// areas while they are shown. GdiplusScreen clips every sprite against them
// and the wipe strips cut them out of their own shape, so neither the flakes
// nor a strip ever covers them. A window reports itself whenever its place or
// visibility may have changed (WM_WINDOWPOSCHANGED), and is forgotten before
// it goes.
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

 private:
  ProtectedAreas& areas_;
  std::vector<HWND> windows_;
};

}  // namespace ollindra::win32
