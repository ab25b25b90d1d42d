// Pieces several lab commands share: the sprite rendered by the engine into
// a picture. (The screen that only has a size, for the geometry and layout
// commands, is the simulated desktop's: platform/sim/SizeOnlyScreen.h.)
#pragma once

#include "app/lab/Args.h"
#include "app/lab/Png.h"
#include "engine/SnowField.h"

namespace ollindra::lab {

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
