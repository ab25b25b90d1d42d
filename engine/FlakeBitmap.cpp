#include "engine/FlakeBitmap.h"

#include <algorithm>
#include <cstddef>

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

  // The planes are [x][y], the bitmap row by row: a transpose, done a band
  // of plane rows at a time so that each bitmap row gets a run of
  // neighbouring pixels rather than one pixel per cache line.
  constexpr int kBand = 16;
  Argb* out = f.FlakePixels.data();
  for (int x0 = 0; x0 < n; x0 += kBand) {
    const int x1 = std::min(x0 + kBand, n);
    const std::int32_t* a[kBand];
    const std::int32_t* r[kBand];
    const std::int32_t* g[kBand];
    const std::int32_t* b[kBand];
    for (int x = x0; x < x1; ++x) {
      a[x - x0] = f.PlaneA.Row(x);
      r[x - x0] = f.PlaneR.Row(x);
      g[x - x0] = f.PlaneG.Row(x);
      b[x - x0] = f.PlaneB.Row(x);
    }
    for (int y = 0; y < n; ++y) {
      Argb* row = out + static_cast<std::size_t>(y) * side;
      for (int x = x0; x < x1; ++x) {
        const int i = x - x0;
        row[x] = MakeArgb(a[i][y], r[i][y], g[i][y], b[i][y]);
      }
    }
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

}  // namespace ollindra
