// The drawing surface the engine paints through (32-bit ARGB bitmaps, pixel
// writes, alpha-blended drawing of a bitmap onto the screen), and the one
// rectangle type every layer measures with. GDI+ implements the surface on
// Windows (platform/win32), an in-memory screen in tests and in the lab
// (platform/sim). Nothing here looks at a result: a failed call simply leaves
// the picture as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ollindra {

// A rectangle of pixels: its top-left corner and its size. A monitor, a
// window or an area on the screen is one in screen coordinates; a control's
// place in its form's coordinates; a size alone is a rectangle at (0, 0).
// Right() and Bottom() are the first column and row past it, in long long so
// that no far edge overflows.
struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  long long Right() const { return static_cast<long long>(left) + width; }
  long long Bottom() const { return static_cast<long long>(top) + height; }
  bool Empty() const { return width <= 0 || height <= 0; }
  bool Contains(int x, int y) const { return x >= left && y >= top && x < Right() && y < Bottom(); }
  bool Overlaps(const PixelRect& o) const {
    return !Empty() && !o.Empty() && left < o.Right() && o.left < Right() && top < o.Bottom() && o.top < Bottom();
  }
  bool operator==(const PixelRect& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height;
  }
};

// Alpha in bits 24-31, red 16-23, green 8-15, blue 0-7; not premultiplied.
using Argb = std::uint32_t;

constexpr Argb MakeArgb(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b) {
  return (static_cast<Argb>(a & 0xFF) << 24) | (static_cast<Argb>(r & 0xFF) << 16) |
         (static_cast<Argb>(g & 0xFF) << 8) | static_cast<Argb>(b & 0xFF);
}

class Bitmap {
 public:
  virtual ~Bitmap() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Stores exactly this value, unblended; a position outside is ignored.
  virtual void SetPixel(int x, int y, Argb colour) = 0;
  // Stores a width x height block at the top-left corner in one call, as
  // SetPixel would pixel by pixel: pixels[y * width + x] goes to (x, y), and
  // the part outside the bitmap is ignored. Adapters write it in bulk; this
  // default goes through SetPixel.
  virtual void SetPixels(const Argb* pixels, int width, int height) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) SetPixel(x, y, pixels[static_cast<std::size_t>(y) * width + x]);
  }
};

class Graphics {
 public:
  virtual ~Graphics() = default;
  // Composites the bitmap by its per-pixel alpha over what the target shows,
  // top-left corner at (left, top), width x height pixels. A null bitmap, or
  // one of another surface family, draws nothing.
  virtual void DrawImage(const Bitmap* bitmap, int left, int top, int width, int height) = 0;
};

// A screen as the engine sees it (one monitor's, for one snow field): its size
// in pixels (read anew at each call) and a factory for the objects that draw
// on it.
class Screen {
 public:
  virtual ~Screen() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // A graphics object that draws on this screen, and only there.
  virtual std::unique_ptr<Graphics> NewGraphics() = 0;
  // A width x height 32-bit ARGB bitmap, every pixel 0. A size of 0 gives a
  // bitmap that holds and draws nothing.
  virtual std::unique_ptr<Bitmap> NewBitmap(int width, int height) = 0;
};

}  // namespace ollindra
