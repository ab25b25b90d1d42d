// A 32-bit ARGB bitmap held in memory: what the in-memory screens (the
// simulated desktop's, and the Wayland adapter's, whose snow lies in
// shared-memory buffers) composite, and what the engine's sprite is built
// in there. Not premultiplied, as every Bitmap.
#pragma once

#include <vector>

#include "engine/Surface.h"

namespace ollindra {

class MemoryBitmap final : public Bitmap {
 public:
  // liveCount, when given, counts the bitmaps alive (for tests that look
  // for leaks).
  MemoryBitmap(int width, int height, int* liveCount);
  ~MemoryBitmap() override;
  MemoryBitmap(const MemoryBitmap&) = delete;
  MemoryBitmap& operator=(const MemoryBitmap&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetPixel(int x, int y, Argb colour) override;
  void SetPixels(const Argb* pixels, int width, int height) override;
  Argb Pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  // Row y, Width() pixels.
  const Argb* Row(int y) const { return &pixels_[static_cast<std::size_t>(y) * width_]; }

 private:
  int width_;
  int height_;
  std::vector<Argb> pixels_;
  int* liveCount_;
};

}  // namespace ollindra
