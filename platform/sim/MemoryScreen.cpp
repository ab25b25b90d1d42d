#include "platform/sim/MemoryScreen.h"

#include <algorithm>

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

class MemoryGraphics final : public Graphics {
 public:
  explicit MemoryGraphics(MemoryScreen* screen) : screen_(screen) { ++screen_->liveGraphics_; }
  ~MemoryGraphics() override { --screen_->liveGraphics_; }
  void DrawImage(const Bitmap* bitmap, int left, int top, int width, int height) override {
    const auto* own = dynamic_cast<const MemoryBitmap*>(bitmap);
    if (!own) return;
    ++screen_->drawCount_;
    screen_->Blend(*own, left, top, width, height);
  }

 private:
  MemoryScreen* screen_;
};

MemoryScreen::MemoryScreen(int width, int height, std::function<Argb(int, int)> desktop)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      desktop_(std::move(desktop)),
      pixels_(static_cast<std::size_t>(width_) * height_) {
  RepaintDesktop(0, 0, width_, height_);
}

MemoryScreen::~MemoryScreen() = default;

std::unique_ptr<Graphics> MemoryScreen::NewGraphics() {
  ++graphicsMade_;
  return std::make_unique<MemoryGraphics>(this);
}

std::unique_ptr<Bitmap> MemoryScreen::NewBitmap(int width, int height) {
  ++bitmapsMade_;
  return std::make_unique<MemoryBitmap>(width, height, &liveBitmaps_);
}

void MemoryScreen::SetScreenPixel(int x, int y, Argb colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = colour | 0xFF000000u;
}

void MemoryScreen::RepaintDesktop(int left, int top, int width, int height) {
  const int x0 = std::max(left, 0), y0 = std::max(top, 0);
  const int x1 = std::min(static_cast<long long>(left) + width, static_cast<long long>(width_)) ;
  const int y1 = std::min(static_cast<long long>(top) + height, static_cast<long long>(height_));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      pixels_[static_cast<std::size_t>(y) * width_ + x] = desktop_(x, y) | 0xFF000000u;
}

void MemoryScreen::Blend(const Bitmap& bitmap, int left, int top, int width, int height) {
  const auto& src = static_cast<const MemoryBitmap&>(bitmap);
  // The draw rectangle always has the bitmap's own size; clip to both.
  const int w = std::min(width, src.Width());
  const int h = std::min(height, src.Height());
  // Pixel by pixel only where the draw meets a protected area.
  const bool spare = protected_.Overlaps(RectAt(left, top, w, h));
  for (int by = 0; by < h; ++by) {
    const long long sy = static_cast<long long>(top) + by;
    if (sy < 0 || sy >= height_) continue;
    for (int bx = 0; bx < w; ++bx) {
      const long long sx = static_cast<long long>(left) + bx;
      if (sx < 0 || sx >= width_) continue;
      const Argb s = src.Pixel(bx, by);
      const int a = static_cast<int>(s >> 24);
      if (a == 0) continue;
      if (spare && protected_.Contains(static_cast<int>(sx), static_cast<int>(sy))) continue;
      Argb& d = pixels_[static_cast<std::size_t>(sy) * width_ + static_cast<std::size_t>(sx)];
      const int r = BlendChannel((s >> 16) & 0xFF, (d >> 16) & 0xFF, a);
      const int g = BlendChannel((s >> 8) & 0xFF, (d >> 8) & 0xFF, a);
      const int b = BlendChannel(s & 0xFF, d & 0xFF, a);
      d = MakeArgb(255, r, g, b);
    }
  }
}

void MemoryScreen::Fill(const ScreenRect& rect, Argb colour) {
  const int x0 = std::max(rect.left, 0), y0 = std::max(rect.top, 0);
  const int x1 = std::min(rect.right, width_), y1 = std::min(rect.bottom, height_);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) pixels_[static_cast<std::size_t>(y) * width_ + x] = colour | 0xFF000000u;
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
