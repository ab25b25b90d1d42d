#include "platform/MemoryCompositing.h"

#include <algorithm>

namespace ollindra {

namespace {

// [x0, x1) x [y0, y1) as a rectangle; empty when it is.
PixelRect Span(long long x0, long long y0, long long x1, long long y1) {
  if (x1 <= x0 || y1 <= y0) return {};
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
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
    for (long long bx = bx0; bx < bx1; ++bx, ++target) {
      const Argb s = source[bx];
      const int a = static_cast<int>(s >> 24);
      if (a == 0) continue;
      if (spare && spared.Contains(static_cast<int>(left + bx), sy)) continue;
      const Argb d = *target;
      const int r = BlendChannel((s >> 16) & 0xFF, (d >> 16) & 0xFF, a);
      const int g = BlendChannel((s >> 8) & 0xFF, (d >> 8) & 0xFF, a);
      const int b = BlendChannel(s & 0xFF, d & 0xFF, a);
      *target = MakeArgb(BlendChannel(255, static_cast<int>(d >> 24), a), r, g, b);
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
