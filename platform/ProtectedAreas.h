// The screen areas the snow must spare: the rectangles of the program's own
// windows that people read and work while the saver snows (the settings
// window, caption and frame included). The screen adapters leave every pixel
// inside them untouched when they composite a sprite; the windows keep their
// rectangles here up to date as they are shown, moved and hidden.
//
// With no area registered (run mode) a draw goes exactly as it always has:
// same pixels, same calls.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/Surface.h"

namespace ollindra {

class ProtectedAreas {
 public:
  // The owner's area becomes rect, replacing the one it had; an empty rect
  // removes it.
  void Set(const void* owner, const PixelRect& rect) {
    Remove(owner);
    if (!rect.Empty()) areas_.push_back({owner, rect});
  }
  void Remove(const void* owner) {
    areas_.erase(std::remove_if(areas_.begin(), areas_.end(), [owner](const Area& a) { return a.owner == owner; }),
                 areas_.end());
  }

  bool Any() const { return !areas_.empty(); }
  // The owner's area; empty when it has none.
  PixelRect Of(const void* owner) const {
    for (const Area& a : areas_)
      if (a.owner == owner) return a.rect;
    return {};
  }
  bool Overlaps(const PixelRect& rect) const {
    return std::any_of(areas_.begin(), areas_.end(), [&rect](const Area& a) { return a.rect.Overlaps(rect); });
  }
  bool Contains(int x, int y) const {
    return std::any_of(areas_.begin(), areas_.end(), [x, y](const Area& a) { return a.rect.Contains(x, y); });
  }
  // Calls visit(rect) for every area.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (const Area& a : areas_) visit(a.rect);
  }

 private:
  struct Area {
    const void* owner;
    PixelRect rect;
  };
  std::vector<Area> areas_;
};

}  // namespace ollindra
