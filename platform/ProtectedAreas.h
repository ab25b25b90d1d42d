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

namespace ollindra {

// A rectangle in screen pixels: left and top inside, right and bottom just
// outside.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool Overlaps(const ScreenRect& other) const {
    return !Empty() && !other.Empty() && left < other.right && other.left < right && top < other.bottom &&
           other.top < bottom;
  }
  friend bool operator==(const ScreenRect& a, const ScreenRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};

// A width x height rectangle at (left, top), its far edges computed without
// overflow (they stop at the largest int).
inline ScreenRect RectAt(int left, int top, int width, int height) {
  const auto edge = [](long long from, long long size) {
    return static_cast<int>(std::min<long long>(from + std::max<long long>(size, 0), 0x7FFFFFFF));
  };
  return {left, top, edge(left, width), edge(top, height)};
}

class ProtectedAreas {
 public:
  // The owner's area becomes rect, replacing the one it had; an empty rect
  // removes it.
  void Set(const void* owner, const ScreenRect& rect) {
    Remove(owner);
    if (!rect.Empty()) areas_.push_back({owner, rect});
  }
  void Remove(const void* owner) {
    areas_.erase(std::remove_if(areas_.begin(), areas_.end(), [owner](const Area& a) { return a.owner == owner; }),
                 areas_.end());
  }

  bool Any() const { return !areas_.empty(); }
  // The owner's area; empty when it has none.
  ScreenRect Of(const void* owner) const {
    for (const Area& a : areas_)
      if (a.owner == owner) return a.rect;
    return {};
  }
  bool Overlaps(const ScreenRect& rect) const {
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
    ScreenRect rect;
  };
  std::vector<Area> areas_;
};

}  // namespace ollindra
