#include "engine/Engine.h"

namespace ollindra {

namespace {

void RebuildFlakeBitmap(SnowField& f) {
  Bitmap* bitmap = f.FlakeBitmap.get();
  if (!bitmap) return;
  for (int x = 0; x < f.FlakeSize; ++x)
    for (int y = 0; y < f.FlakeSize; ++y)
      bitmap->SetPixel(x, y, MakeArgb(f.PlaneA(x, y), f.PlaneR(x, y), f.PlaneG(x, y), f.PlaneB(x, y)));
}

}  // namespace

void Draw(SnowField& f) {
  if (f.Phase == 0) {
    f.Occupied(f.CurRow, f.CurCol) = 1;
    RebuildFlakeBitmap(f);
  }
  if (f.ScreenGraphics)
    f.ScreenGraphics->DrawImage(f.FlakeBitmap.get(), f.TargetX(f.CurRow, f.CurCol),
                                f.TargetY(f.CurRow, f.CurCol), f.CellSize, f.FlakeSize);
}

}  // namespace ollindra
