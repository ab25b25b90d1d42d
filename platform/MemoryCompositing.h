// Pixels in memory that stand for a rectangle of the screen, and the one way
// a sprite is composited onto them. The simulated desktop's screen is such a
// block (opaque: what the screen shows); the Wayland adapter's snow layer is
// another (transparent but for the snow, laid over the desktop by the
// compositor). Both draw every sprite through BlendOnto, so the simulated
// desktop's pictures are what the real layer shows.
#pragma once

#include <climits>
#include <cstdint>

#include "engine/Surface.h"
#include "platform/MemoryBitmap.h"
#include "platform/ProtectedAreas.h"

namespace ollindra {

// width x height pixels, row by row, `width` to a row: the pixel at screen
// (x, y) is pixels[(y - top) * width + (x - left)]. Premultiplied ARGB (an
// opaque pixel is the same either way).
struct PixelPlane {
  Argb* pixels = nullptr;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  PixelRect Rect() const { return {left, top, width, height}; }
  Argb& At(int x, int y) const {
    return pixels[static_cast<std::size_t>(static_cast<long long>(y) - top) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(static_cast<long long>(x) - left)];
  }
};

// A rectangle in screen coordinates whose far edges may lie past int (right
// and bottom exclusive): where a drawing object may draw.
struct ClipBox {
  long long left;
  long long top;
  long long right;
  long long bottom;
  static constexpr ClipBox Everything() { return {INT32_MIN, INT32_MIN, LLONG_MAX, LLONG_MAX}; }
};

// Blends one channel of src over dst by alpha a (0..255), rounding to nearest.
constexpr int BlendChannel(int src, int dst, int a) { return (src * a + dst * (255 - a) + 127) / 255; }

// Composites the bitmap's top-left width x height pixels (at most its own
// size) with their top-left corner at screen (left, top), by each pixel's
// alpha, inside the plane and `clip` only and never inside `spared`. Each
// colour channel becomes BlendChannel(bitmap's, plane's, alpha) and the
// alpha BlendChannel(255, plane's, alpha): over an opaque plane this is
// plain alpha blending and the plane stays opaque, as a screen does; over a
// transparent one it builds the premultiplied layer that, laid over any
// desktop, shows what the same draws on that desktop would (up to rounding).
// Returns the part of the plane the draw may have changed; empty for none.
PixelRect BlendOnto(const PixelPlane& plane, const MemoryBitmap& bitmap, int left, int top, int width, int height,
                    const ClipBox& clip, const ProtectedAreas& spared);

// Paints one premultiplied colour over the part of rect that lies on the
// plane; returns that part.
PixelRect FillPlane(const PixelPlane& plane, const PixelRect& rect, Argb colour);

// The part of rect on the plane (empty when none).
PixelRect ClipToPlane(const PixelPlane& plane, const PixelRect& rect);

}  // namespace ollindra
