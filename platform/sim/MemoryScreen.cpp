/*
 * Holds the screen as one row-by-row pixel array and hands out graphics objects that draw into it.
 * A draw is shifted by the graphics object's offset, then passed to the shared BlendOnto with a
 * clip box and the screen's protected areas. The graphics objects and bitmaps point back to
 * counters in the screen, so the screen must outlive them. The screen's own writes of a pixel, a
 * fill or the desktop force alpha to 255.
 */
#include "platform/sim/MemoryScreen.h"

#include <algorithm>
#include <cstdint>

namespace ollindra::sim {

// Draws at (dx + left, dy + top), inside `clip` only.
class MemoryGraphics final : public Graphics {
 public:
  MemoryGraphics(MemoryScreen* screen, int dx, int dy, ClipBox clip)
      : screen_(screen), dx_(dx), dy_(dy), clip_(clip) {
    ++screen_->liveGraphics_;
  }
  ~MemoryGraphics() override { --screen_->liveGraphics_; }
  void DrawImage(const Bitmap* bitmap, int left, int top, int width, int height) override {
    const auto* own = dynamic_cast<const MemoryBitmap*>(bitmap);
    // A null bitmap or one of another class is skipped and does not count as a draw.
    if (!own) return;
    ++screen_->drawCount_;
    // A target far outside (a huge offset) is clipped rather than wrapped.
    const long long x = static_cast<long long>(left) + dx_, y = static_cast<long long>(top) + dy_;
    // BlendOnto takes int positions, so anything beyond that range is dropped here. It has already
    // been counted in drawCount_.
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return;
    BlendOnto(screen_->Plane(), *own, static_cast<int>(x), static_cast<int>(y), width, height, clip_,
              screen_->protected_);
  }

 private:
  MemoryScreen* screen_;
  int dx_, dy_;
  ClipBox clip_;
};

MemoryScreen::MemoryScreen(int width, int height, std::function<Argb(int, int)> desktop)
    : MemoryScreen(0, 0, width, height, std::move(desktop)) {}

MemoryScreen::MemoryScreen(int left, int top, int width, int height, std::function<Argb(int, int)> desktop)
    : left_(left), top_(top), width_(std::max(width, 0)), height_(std::max(height, 0)), desktop_(std::move(desktop)) {
  // The array must have its full size before RepaintDesktop writes into it. Widening the width
  // first keeps the product from overflowing int.
  pixels_.resize(static_cast<std::size_t>(width_) * height_);
  RepaintDesktop(left_, top_, width_, height_);
}

MemoryScreen::~MemoryScreen() = default;

// Place, size and array are all replaced before the repaint, which relies on them. Protected areas
// stay as they were, and an area graphics object made earlier keeps its old offset and clip box.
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
  return std::make_unique<MemoryGraphics>(this, 0, 0, ClipBox::Everything());
}

std::unique_ptr<Graphics> MemoryScreen::NewAreaGraphics(int left, int top, int width, int height) {
  ++graphicsMade_;
  // The far edges are computed in 64 bits so they cannot overflow, and a negative size gives an
  // empty area.
  const ClipBox area{left, top, static_cast<long long>(left) + std::max(width, 0),
                  static_cast<long long>(top) + std::max(height, 0)};
  // The same corner serves as offset and clip: with an area at (100, 50), a draw at (5, 5) lands
  // at (105, 55).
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
  // Intersects the rectangle with the screen. With the screen at left -100, width 300, and a
  // rectangle at left -150, width 100, columns -100 to -51 are repainted. Without overlap the
  // start is not below the end and the loops do nothing.
  const long long x0 = std::max<long long>(left, left_), y0 = std::max<long long>(top, top_);
  const long long x1 = std::min(static_cast<long long>(left) + width, static_cast<long long>(left_) + width_);
  const long long y1 = std::min(static_cast<long long>(top) + height, static_cast<long long>(top_) + height_);
  for (long long y = y0; y < y1; ++y)
    for (long long x = x0; x < x1; ++x)
      pixels_[Index(static_cast<int>(x), static_cast<int>(y))] = desktop_(static_cast<int>(x), static_cast<int>(y)) | 0xFF000000u;
}

void MemoryScreen::Blend(const Bitmap& bitmap, int left, int top, int width, int height) {
  // The cast is unchecked, so the bitmap must be a MemoryBitmap. Unlike DrawImage, this does not
  // add to the draw count.
  BlendOnto(Plane(), static_cast<const MemoryBitmap&>(bitmap), left, top, width, height, ClipBox::Everything(),
            protected_);
}

void MemoryScreen::Fill(const PixelRect& rect, Argb colour) { FillPlane(Plane(), rect, colour | 0xFF000000u); }

// Green and blue grow downwards and red grows to the right. At height 600, row 0 has green 40 and
// blue 90, and row 300 has 70 and 130. Sizes below 1 count as 1 to avoid dividing by zero.
Argb DefaultDesktop(int x, int y, int width, int height) {
  const int h = std::max(height, 1);
  const int w = std::max(width, 1);
  const int g = 40 + 60 * y / h;
  const int b = 90 + 80 * y / h;
  const int r = 20 + 20 * x / w;
  return MakeArgb(255, r, g, b);
}

}  // namespace ollindra::sim
