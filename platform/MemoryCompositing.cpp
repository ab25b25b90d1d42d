#include "platform/MemoryCompositing.h"

#include <algorithm>

namespace ollindra {

namespace {

// [x0, x1) x [y0, y1) as a rectangle; empty when it is.
PixelRect Span(long long x0, long long y0, long long x1, long long y1) {
  if (x1 <= x0 || y1 <= y0) return {};
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

// BlendChannel's (n + 127) / 255 for every n it meets (0..255 * 255),
// without the division: the sprite of a flake is blended pixel by pixel at
// every tick.
constexpr unsigned RoundedDiv255(unsigned n) {
  const unsigned q = n + 127;
  return (q + 1 + (q >> 8)) >> 8;
}

constexpr unsigned FastBlendChannel(unsigned src, unsigned dst, unsigned a) {
  return RoundedDiv255(src * a + dst * (255 - a));
}

// One source pixel over one target pixel, as BlendChannel blends each
// channel. A transparent pixel leaves the target as it was and an opaque
// one replaces it: what BlendChannel gives at alpha 0 and 255, without the
// arithmetic (most of a flake's sprite is transparent).
inline void BlendPixel(Argb s, Argb& target) {
  const unsigned a = s >> 24;
  if (a == 0) return;
  if (a == 255) {
    target = s;
    return;
  }
  const Argb d = target;
  target = (FastBlendChannel(255, d >> 24, a) << 24) | (FastBlendChannel((s >> 16) & 0xFF, (d >> 16) & 0xFF, a) << 16) |
           (FastBlendChannel((s >> 8) & 0xFF, (d >> 8) & 0xFF, a) << 8) | FastBlendChannel(s & 0xFF, d & 0xFF, a);
}

}  // namespace

PixelRect BlendOnto(const PixelPlane& plane, const MemoryBitmap& bitmap, int left, int top, int width, int height,
                    const ClipBox& clip, const ProtectedAreas& spared) {
  // The draw rectangle always has the bitmap's own size; clip to both, to
  // the plane and to the drawing's own area.
  const int w = std::min(width, bitmap.Width());
  const int h = std::min(height, bitmap.Height());
  const long long x0 = std::max<long long>(plane.left, clip.left), y0 = std::max<long long>(plane.top, clip.top);
  const long long x1 = std::min(static_cast<long long>(plane.left) + plane.width, clip.right);
  const long long y1 = std::min(static_cast<long long>(plane.top) + plane.height, clip.bottom);
  // The bitmap's columns and rows that land inside.
  const long long bx0 = std::max<long long>(0, x0 - left), bx1 = std::min<long long>(w, x1 - left);
  const long long by0 = std::max<long long>(0, y0 - top), by1 = std::min<long long>(h, y1 - top);
  if (bx1 <= bx0 || by1 <= by0) return {};
  // Pixel by pixel only where the draw meets a protected area.
  const bool spare = spared.Overlaps(PixelRect{left, top, w, h});
  const int firstX = static_cast<int>(left + bx0);
  for (long long by = by0; by < by1; ++by) {
    const int sy = static_cast<int>(top + by);
    const Argb* source = bitmap.Row(static_cast<int>(by));
    Argb* target = &plane.At(firstX, sy);
    if (spare) {
      for (long long bx = bx0; bx < bx1; ++bx, ++target)
        if (!spared.Contains(static_cast<int>(left + bx), sy)) BlendPixel(source[bx], *target);
    } else {
      for (long long bx = bx0; bx < bx1; ++bx, ++target) BlendPixel(source[bx], *target);
    }
  }
  return {firstX, static_cast<int>(top + by0), static_cast<int>(bx1 - bx0), static_cast<int>(by1 - by0)};
}

PixelRect ClipToPlane(const PixelPlane& plane, const PixelRect& rect) {
  if (rect.Empty()) return {};
  return Span(std::max(rect.left, plane.left), std::max(rect.top, plane.top),
              std::min(rect.Right(), static_cast<long long>(plane.left) + plane.width),
              std::min(rect.Bottom(), static_cast<long long>(plane.top) + plane.height));
}

PixelRect FillPlane(const PixelPlane& plane, const PixelRect& rect, Argb colour) {
  const PixelRect part = ClipToPlane(plane, rect);
  for (int y = part.top; y < part.Bottom(); ++y) std::fill_n(&plane.At(part.left, y), part.width, colour);
  return part;
}

}  // namespace ollindra
