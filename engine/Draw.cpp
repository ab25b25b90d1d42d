#include <cstddef>

#include "engine/Engine.h"
#include "engine/FlakeBitmap.h"

namespace ollindra {

void RebuildFlakeBitmap(SnowField& f) {
  Bitmap* bitmap = f.FlakeBitmap.get();
  const int n = f.FlakeSize;
  if (!bitmap || n <= 0) return;
  // A plane smaller than the sprite stops the program here, as any index
  // outside a grid does.
  for (const auto* plane : {&f.PlaneA, &f.PlaneR, &f.PlaneG, &f.PlaneB}) (*plane)(n - 1, n - 1);
  const std::size_t side = static_cast<std::size_t>(n);
  // UpGeometry sizes the buffer; only a field whose FlakeSize was set by hand
  // gets it sized here.
  if (f.FlakePixels.size() != side * side) f.FlakePixels.assign(side * side, 0);

  // The planes are [x][y], the bitmap row by row: each plane column x
  // becomes the bitmap's column x.
  Argb* out = f.FlakePixels.data();
  for (int x = 0; x < n; ++x) {
    const std::int32_t* a = f.PlaneA.Row(x);
    const std::int32_t* r = f.PlaneR.Row(x);
    const std::int32_t* g = f.PlaneG.Row(x);
    const std::int32_t* b = f.PlaneB.Row(x);
    Argb* column = out + x;
    for (int y = 0; y < n; ++y) column[static_cast<std::size_t>(y) * side] = MakeArgb(a[y], r[y], g[y], b[y]);
  }
  bitmap->SetPixels(out, n, n);
}

void RebuildFlakeBitmapPerPixel(SnowField& f) {
  Bitmap* bitmap = f.FlakeBitmap.get();
  if (!bitmap) return;
  for (int x = 0; x < f.FlakeSize; ++x)
    for (int y = 0; y < f.FlakeSize; ++y)
      bitmap->SetPixel(x, y, MakeArgb(f.PlaneA(x, y), f.PlaneR(x, y), f.PlaneG(x, y), f.PlaneB(x, y)));
}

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
