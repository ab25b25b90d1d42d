/*
 * Draws the flake bitmap at the cursor; later phases reuse phase 0's rebuild.
 */
#include "engine/Draw.h"

#include "engine/FlakeBitmap.h"

namespace ollindra {

void Draw(SnowField& f) {
  if (f.Phase == 0) {
    f.Occupied(f.CurRow, f.CurCol) = 1;
    RebuildFlakeBitmap(f);
  }
  // Without DisplayGraphics, phase 0 still marks and rebuilds.
  if (f.DisplayGraphics)
    f.DisplayGraphics->DrawImage(f.FlakeBitmap.get(), f.TargetX(f.CurRow, f.CurCol),
                                f.TargetY(f.CurRow, f.CurCol), f.CellSize, f.FlakeSize);
}

}  // namespace ollindra
