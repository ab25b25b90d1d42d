/*
 * Runs the engine's sprite renderer on a fresh field and packs the planes it fills into an Image.
 * The order matters: FlakeSize is set before the planes are sized, and the planes are sized before
 * either renderer runs.
 */
#include "app/lab/Support.h"

#include <algorithm>

#include "engine/FastSnowflake.h"
#include "engine/Snowflake.h"

namespace ollindra::lab {

Image RenderSprite(const SpriteSettings& s) {
  Settings settings;
  settings.Transparent = static_cast<std::uint8_t>(s.transparent);
  settings.Color_s = static_cast<std::uint8_t>(s.colour);
  SnowField f;
  f.Settings = &settings;
  f.FlakeSize = s.side;
  SizeSpritePlanes(f);
  f.ParamA = s.params.a;
  f.ParamB = s.params.b;
  f.ParamC = s.params.c;
  f.CurCol = s.curCol;
  f.CurRow = s.curRow;
  f.GridRows = s.gridRows;
  if (s.mono)
    SnowflakeMono(f);
  else
    Snowflake(f);

  // A negative side becomes an empty picture; cast to size_t in Image's constructor it would be a
  // huge count.
  const int side = std::max(s.side, 0);
  Image image(side, side);
  for (int x = 0; x < side; ++x)
    for (int y = 0; y < side; ++y)
      image.Set(x, y,
                s.mono ? MakeArgb(f.PlaneA(x, y), 255, 255, 255)
                       : MakeArgb(f.PlaneA(x, y), f.PlaneR(x, y), f.PlaneG(x, y), f.PlaneB(x, y)));
  return image;
}

}  // namespace ollindra::lab
