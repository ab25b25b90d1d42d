/*
 * Keeps a short list of changed rectangles: a new one is dropped when covered, swallows those it
 * covers, and is then appended or, when the list is full, merged with a listed one.
 */
#include "platform/wayland/DamageRegion.h"

#include <algorithm>

namespace ollindra::wayland {

namespace {

bool Inside(const PixelRect& inner, const PixelRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.Right() <= outer.Right() &&
         inner.Bottom() <= outer.Bottom();
}

// Widened before multiplying, as 65536 x 65536 would not fit a 32-bit int.
long long Area(const PixelRect& r) { return static_cast<long long>(r.width) * r.height; }

}  // namespace

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  if (a.Empty()) return b.Empty() ? PixelRect{} : b;
  if (b.Empty()) return a;
  const int left = std::min(a.left, b.left), top = std::min(a.top, b.top);
  const long long right = std::max(a.Right(), b.Right()), bottom = std::max(a.Bottom(), b.Bottom());
  return {left, top, static_cast<int>(right - left), static_cast<int>(bottom - top)};
}

void DamageRegion::Add(const PixelRect& rect) {
  if (rect.Empty()) return;
  for (const PixelRect& r : rects_)
    if (Inside(rect, r)) return;
  // Those it covers go into it.
  rects_.erase(std::remove_if(rects_.begin(), rects_.end(), [&](const PixelRect& r) { return Inside(r, rect); }),
               rects_.end());
  if (rects_.size() < kMaxRects) {
    rects_.push_back(rect);
    return;
  }
  auto best = rects_.begin();
  long long bestGrowth = -1;
  for (auto it = rects_.begin(); it != rects_.end(); ++it) {
    // Growth counts the unchanged pixels too: two 10 x 10 squares side by side join to 200, a
    // growth of 100.
    const long long growth = Area(Union(*it, rect)) - Area(*it);
    if (bestGrowth < 0 || growth < bestGrowth) {
      bestGrowth = growth;
      best = it;
    }
  }
  const PixelRect merged = Union(*best, rect);
  rects_.erase(best);
  // Added anew because the larger box may now cover other entries; the erase has made room, so
  // this call can't merge again.
  Add(merged);
}

void DamageRegion::Add(const DamageRegion& other) {
  for (const PixelRect& r : other.rects_) Add(r);
}

}  // namespace ollindra::wayland
