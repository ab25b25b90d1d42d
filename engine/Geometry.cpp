#include "engine/Geometry.h"

#include <algorithm>
#include <cstdint>

#include "engine/Numeric.h"
#include "engine/Patterns.h"
#include "engine/Snowflake.h"

namespace ollindra {

namespace {

// Every index a layout, the frame tick or Draw can reach for this geometry:
// rows 0..GridRows of the grid layouts and the triangle, rings
// 0..GridRows div 2 with slots 0..6r, columns 0..GridCols, and the triangle's
// columns 0..GridRows.
void SizeGrids(SnowField& f) {
  const int rows = f.GridRows + 1;
  const int cols = std::max({f.GridCols, f.GridRows, 6 * (f.GridRows / 2)}) + 1;
  f.Occupied.Resize(rows, cols);
  f.TargetX.Resize(rows, cols);
  f.TargetY.Resize(rows, cols);

  SizeSpritePlanes(f);
  // The sprite bitmap's pixels, rebuilt in phase 0 without allocating.
  const auto side = static_cast<std::size_t>(std::max(f.FlakeSize, 0));
  f.FlakePixels.assign(side * side, 0);
}

}  // namespace

void UpGeometry(SnowField& f) {
  const int w = f.Display ? std::max(f.Display->Width(), 1) : 1;
  const int h = f.Display ? std::max(f.Display->Height(), 0) : 0;

  // A stored Size of 30 or more would leave no column; one column is the
  // least a grid can have.
  f.GridCols = std::max(30 - static_cast<int>(f.Settings->Size), 1);
  const long double rows =
      static_cast<long double>(static_cast<std::int64_t>(h) * f.GridCols) / static_cast<long double>(w);
  // A screen so wide that the rule gives no row still gets one; one absurdly
  // tall gets kMaxGridRows rows spread over its height.
  f.GridRows = std::clamp(RoundEven(rows), 1, kMaxGridRows);
  f.CellSize = std::min(w / f.GridCols, kMaxFlakeSize);
  f.FlakeSize = f.CellSize;
  SizeGrids(f);
}

void CreateDrawingObjects(SnowField& f) {
  if (!f.Display) return;
  f.DisplayGraphics = f.Display->NewGraphics();
  f.FlakeBitmap = f.Display->NewBitmap(f.CellSize, f.FlakeSize);
}

void ChangeSize(SnowField& f) {
  UpGeometry(f);
  f.Phase = 0;
  UpAlgorithm(f);
  // The old objects are released here as the new ones replace them.
  CreateDrawingObjects(f);
}

}  // namespace ollindra
