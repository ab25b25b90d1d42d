// The parts of a surface that changed since some moment, as a few
// rectangles: a tick's sprite or a strip's band each adds one. Far-apart
// changes stay apart, so a copy or a repaint touches the changed pixels, not
// the box around them; past a handful, the new one joins the rectangle it
// grows least.
#pragma once

#include <vector>

#include "engine/Surface.h"

namespace ollindra::wayland {

class DamageRegion {
 public:
  static constexpr std::size_t kMaxRects = 8;

  // An empty rectangle adds nothing; one inside another adds nothing more.
  void Add(const PixelRect& rect);
  void Add(const DamageRegion& other);
  void Clear() { rects_.clear(); }
  bool Empty() const { return rects_.empty(); }
  const std::vector<PixelRect>& Rects() const { return rects_; }

 private:
  std::vector<PixelRect> rects_;
};

// The smallest rectangle around both (either may be empty).
PixelRect Union(const PixelRect& a, const PixelRect& b);

}  // namespace ollindra::wayland
