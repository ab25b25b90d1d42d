// A screen that only has a size: the geometry and layout rules, and a tick
// whose draws are not looked at, need nothing more, and a picture of a large
// screen would cost memory for nothing. It makes no drawing objects, so
// nothing is drawn on it. For the lab and the tests.
#pragma once

#include <memory>

#include "engine/Surface.h"

namespace ollindra::sim {

class SizeOnlyScreen final : public Screen {
 public:
  SizeOnlyScreen(int width, int height) : width_(width), height_(height) {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  std::unique_ptr<Graphics> NewGraphics() override { return nullptr; }
  std::unique_ptr<Bitmap> NewBitmap(int, int) override { return nullptr; }

 private:
  int width_, height_;
};

}  // namespace ollindra::sim
