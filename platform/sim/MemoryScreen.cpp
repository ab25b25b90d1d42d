#include "platform/sim/MemoryScreen.h"

#include <algorithm>
#include <cstdint>

namespace ollindra::sim {

MemoryBitmap::MemoryBitmap(int width, int height, int* liveCount)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_, 0),
      liveCount_(liveCount) {
  if (liveCount_) ++*liveCount_;
}

MemoryBitmap::~MemoryBitmap() {
  if (liveCount_) --*liveCount_;
}

void MemoryBitmap::SetPixel(int x, int y, Argb colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
}

void MemoryBitmap::SetPixels(const Argb* pixels, int width, int height) {
  if (width <= 0) return;
  const int w = std::min(width, width_);
  const int h = std::min(height, height_);
  for (int y = 0; y < h; ++y)
    std::copy_n(pixels + static_cast<std::size_t>(y) * width, w, pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_);
}

// Draws at (dx + left, dy + top), inside `clip` only.
class MemoryGraphics final : public Graphics {
 public:
  MemoryGraphics(MemoryScreen* screen, int dx, int dy, MemoryScreen::Area clip)
      : screen_(screen), dx_(dx), dy_(dy), clip_(clip) {
    ++screen_->liveGraphics_;
  }
  ~MemoryGraphics() override { --screen_->liveGraphics_; }
  void DrawImage(const Bitmap* bitmap, int left, int top, int width, int height) override {
    const auto* own = dynamic_cast<const MemoryBitmap*>(bitmap);
    if (!own) return;
    ++screen_->drawCount_;
    // A target far outside (a huge offset) is clipped rather than wrapped.
    const long long x = static_cast<long long>(left) + dx_, y = static_cast<long long>(top) + dy_;
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return;
    screen_->BlendIn(*own, static_cast<int>(x), static_cast<int>(y), width, height, clip_);
  }

 private:
  MemoryScreen* screen_;
  int dx_, dy_;
  MemoryScreen::Area clip_;
};

MemoryScreen::MemoryScreen(int width, int height, std::function<Argb(int, int)> desktop)
    : MemoryScreen(0, 0, width, height, std::move(desktop)) {}

MemoryScreen::MemoryScreen(int left, int top, int width, int height, std::function<Argb(int, int)> desktop)
    : left_(left), top_(top), width_(std::max(width, 0)), height_(std::max(height, 0)), desktop_(std::move(desktop)) {
  pixels_.resize(static_cast<std::size_t>(width_) * height_);
  RepaintDesktop(left_, top_, width_, height_);
}

MemoryScreen::~MemoryScreen() = default;

void MemoryScreen::Reshape(int left, int top, int width, int height, std::function<Argb(int, int)> desktop) {
  left_ = left;
  top_ = top;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  desktop_ = std::move(desktop);
  pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
  RepaintDesktop(left_, top_, width_, height_);
}

std::unique_ptr<Graphics> MemoryScreen::NewGraphics() {
  ++graphicsMade_;
  // Clipped to the screen as it is at each draw (Blend).
  return std::make_unique<MemoryGraphics>(this, 0, 0, Area{INT32_MIN, INT32_MIN, INT64_MAX, INT64_MAX});
}

std::unique_ptr<Graphics> MemoryScreen::NewAreaGraphics(int left, int top, int width, int height) {
  ++graphicsMade_;
  const Area area{left, top, static_cast<long long>(left) + std::max(width, 0),
                  static_cast<long long>(top) + std::max(height, 0)};
  return std::make_unique<MemoryGraphics>(this, left, top, area);
}

std::unique_ptr<Bitmap> MemoryScreen::NewBitmap(int width, int height) {
  ++bitmapsMade_;
  return std::make_unique<MemoryBitmap>(width, height, &liveBitmaps_);
}

void MemoryScreen::SetScreenPixel(int x, int y, Argb colour) {
  if (!Contains(x, y)) return;
  pixels_[Index(x, y)] = colour | 0xFF000000u;
}

void MemoryScreen::RepaintDesktop(int left, int top, int width, int height) {
  const long long x0 = std::max<long long>(left, left_), y0 = std::max<long long>(top, top_);
  const long long x1 = std::min(static_cast<long long>(left) + width, static_cast<long long>(left_) + width_);
  const long long y1 = std::min(static_cast<long long>(top) + height, static_cast<long long>(top_) + height_);
  for (long long y = y0; y < y1; ++y)
    for (long long x = x0; x < x1; ++x)
      pixels_[Index(static_cast<int>(x), static_cast<int>(y))] = desktop_(static_cast<int>(x), static_cast<int>(y)) | 0xFF000000u;
}

void MemoryScreen::Blend(const Bitmap& bitmap, int left, int top, int width, int height) {
  BlendIn(bitmap, left, top, width, height, Area{INT32_MIN, INT32_MIN, INT64_MAX, INT64_MAX});
}

void MemoryScreen::BlendIn(const Bitmap& bitmap, int left, int top, int width, int height, const Area& clip) {
  const auto& src = static_cast<const MemoryBitmap&>(bitmap);
  // The draw rectangle always has the bitmap's own size; clip to both, to
  // the screen and to the drawing's own area.
  const int w = std::min(width, src.Width());
  const int h = std::min(height, src.Height());
  const long long x0 = std::max<long long>(left_, clip.left), y0 = std::max<long long>(top_, clip.top);
  const long long x1 = std::min(static_cast<long long>(left_) + width_, clip.right);
  const long long y1 = std::min(static_cast<long long>(top_) + height_, clip.bottom);
  // Pixel by pixel only where the draw meets a protected area.
  const bool spare = protected_.Overlaps(PixelRect{left, top, w, h});
  for (int by = 0; by < h; ++by) {
    const long long sy = static_cast<long long>(top) + by;
    if (sy < y0 || sy >= y1) continue;
    for (int bx = 0; bx < w; ++bx) {
      const long long sx = static_cast<long long>(left) + bx;
      if (sx < x0 || sx >= x1) continue;
      const Argb s = src.Pixel(bx, by);
      const int a = static_cast<int>(s >> 24);
      if (a == 0) continue;
      if (spare && protected_.Contains(static_cast<int>(sx), static_cast<int>(sy))) continue;
      Argb& d = pixels_[Index(static_cast<int>(sx), static_cast<int>(sy))];
      const int r = BlendChannel((s >> 16) & 0xFF, (d >> 16) & 0xFF, a);
      const int g = BlendChannel((s >> 8) & 0xFF, (d >> 8) & 0xFF, a);
      const int b = BlendChannel(s & 0xFF, d & 0xFF, a);
      d = MakeArgb(255, r, g, b);
    }
  }
}

void MemoryScreen::Fill(const PixelRect& rect, Argb colour) {
  const long long x0 = std::max<long long>(rect.left, left_), y0 = std::max<long long>(rect.top, top_);
  const long long x1 = std::min<long long>(rect.Right(), static_cast<long long>(left_) + width_);
  const long long y1 = std::min<long long>(rect.Bottom(), static_cast<long long>(top_) + height_);
  for (long long y = y0; y < y1; ++y)
    for (long long x = x0; x < x1; ++x) pixels_[Index(static_cast<int>(x), static_cast<int>(y))] = colour | 0xFF000000u;
}

Argb DefaultDesktop(int x, int y, int width, int height) {
  const int h = std::max(height, 1);
  const int w = std::max(width, 1);
  const int g = 40 + 60 * y / h;
  const int b = 90 + 80 * y / h;
  const int r = 20 + 20 * x / w;
  return MakeArgb(255, r, g, b);
}

}  // namespace ollindra::sim
