/*
 * Keeps a fixed-size grid of ARGB pixels, row after row in one vector, that starts fully
 * transparent and is written one pixel or one top-left block at a time.
 */
#include "platform/MemoryBitmap.h"

#include <algorithm>

namespace ollindra {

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
  // Source rows lie width pixels apart even when fewer are copied: a 5-wide source in a 3-wide
  // bitmap is read from offsets 0, 5, 10 and written at 0, 3, 6.
  for (int y = 0; y < h; ++y)
    std::copy_n(pixels + static_cast<std::size_t>(y) * width, w, pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_);
}

}  // namespace ollindra
