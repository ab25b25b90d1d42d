#include "platform/win32/ProtectedWindows.h"

#include <algorithm>

namespace ollindra::win32 {

void ProtectedWindows::Update(HWND window) {
  if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
  RECT r{};
  if (IsWindowVisible(window) && GetWindowRect(window, &r))
    areas_.Set(window, {r.left, r.top, r.right, r.bottom});
  else
    areas_.Remove(window);
}

void ProtectedWindows::Forget(HWND window) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
  areas_.Remove(window);
}

HWND ProtectedWindows::Lowest() const {
  HWND lowest = nullptr;
  for (HWND w : windows_) {
    if (!IsWindowVisible(w)) continue;
    if (!lowest) {
      lowest = w;
      continue;
    }
    // w lies lower when it comes after the lowest so far, walking down.
    for (HWND below = GetWindow(lowest, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT))
      if (below == w) {
        lowest = w;
        break;
      }
  }
  return lowest;
}

}  // namespace ollindra::win32
