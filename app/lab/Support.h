// Pieces several lab commands share: a screen that only has a size, and the
// sprite rendered by the engine into a picture.
#pragma once

#include <memory>

#include "app/lab/Args.h"
#include "app/lab/Png.h"
#include "engine/SnowField.h"
#include "engine/Surface.h"

namespace ollindra::lab {

// A screen that only has a size: the geometry and layout rules need nothing
// more, and a picture of a large screen would cost memory for nothing. It
// makes no drawing objects.
class SizeOnlyScreen final : public ollindra::Screen {
 public:
  SizeOnlyScreen(int width, int height) : width_(width), height_(height) {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  std::unique_ptr<Graphics> NewGraphics() override { return nullptr; }
  std::unique_ptr<Bitmap> NewBitmap(int, int) override { return nullptr; }

 private:
  int width_, height_;
};

// The inputs of one sprite render.
struct SpriteSettings {
  int side = 0;         // FlakeSize
  Params params;        // ParamA, ParamB, ParamC
  int transparent = 10;
  int colour = 0;       // Color_s
  int curCol = 0, curRow = 0;
  int gridRows = 16;
  bool mono = false;    // the preview's white variant
};

// Renders with Snowflake (or SnowflakeMono) into a fresh field and returns
// the side x side pixels Draw would put into the bitmap; a monochrome
// sprite is white with the rendered alpha.
Image RenderSprite(const SpriteSettings& s);

}  // namespace ollindra::lab
