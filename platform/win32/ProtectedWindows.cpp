/*
 * Lists each window once until forgotten, while its area comes and goes with visibility.
 */
#include "platform/win32/ProtectedWindows.h"

#include <algorithm>

namespace ollindra::win32 {

void ProtectedWindows::Update(HWND window) {
  if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
  RECT r{};
  // A failed GetWindowRect also removes the area; edges 100 and 400 give width 300.
  if (IsWindowVisible(window) && GetWindowRect(window, &r))
    areas_.Set(window, {r.left, r.top, r.right - r.left, r.bottom - r.top});
  else
    areas_.Remove(window);
}

void ProtectedWindows::Forget(HWND window) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
  areas_.Remove(window);
}

}  // namespace ollindra::win32
