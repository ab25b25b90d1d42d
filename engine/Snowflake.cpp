// The flake generator's straightforward renderers, SnowflakeReference and
// SnowflakeMonoReference, and the per-pixel pieces the tests look at. Both
// renderers visit every pixel of the (F + 1) x (F + 1) square in order, x
// outer and y inner, and compute each one on its own; this is the yardstick
// the fast renderers (FastSnowflake.cpp) must match bit for bit.
//
// All arithmetic is 80-bit extended, in the order the formulas are written,
// with the constants' nearest extended values; Sin and Cos go through SinX
// and CosX, Round through RoundEven. The formulas themselves live in
// FlakeCore.h, shared with the fast renderers.
#include "engine/Snowflake.h"

#include <algorithm>

#include "engine/FlakeCore.h"
#include "engine/Numeric.h"

namespace ollindra {

namespace {

// FlakeSize 0 has no pixel to map (the mapping divides by F) and no sprite
// to show; a negative one renders nothing either.
bool Renderable(SnowField& f) { return PrepareFlakePlanes(f); }

// The six grids the renderers write, each indexed [x][y].
template <class Visit>
void ForEachSpriteGrid(SnowField& f, Visit visit) {
  visit(f.Radius);
  visit(f.Shade);
  visit(f.PlaneR);
  visit(f.PlaneG);
  visit(f.PlaneB);
  visit(f.PlaneA);
}

}  // namespace

void SizeSpritePlanes(SnowField& f) {
  const int side = std::max(f.FlakeSize, 0) + 1;
  ForEachSpriteGrid(f, [side](auto& grid) { grid.Resize(side, side); });
}

// The renderers write indices 0..F of every plane. UpGeometry sizes them so;
// a caller that set FlakeSize by hand gets them grown here, once, rather than
// an index outside.
bool PrepareFlakePlanes(SnowField& f) {
  const int F = f.FlakeSize;
  if (F < 1 || F > kMaxFlakeSize) return false;
  const int side = F + 1;
  ForEachSpriteGrid(f, [side](auto& grid) {
    if (grid.Rows() < side || grid.Cols() < side)
      grid.Resize(std::max(grid.Rows(), side), std::max(grid.Cols(), side));
  });
  return true;
}

FlakePixel IterateFlakePixel(SnowField& f, int x, int y, int F) {
  const flake::PixelResult r =
      flake::IteratePixel<flake::kAllL>(flake::SpriteCoord(x, F), flake::SpriteCoord(y, F), f.ParamC,
                                        (f.ParamA + f.ParamB) / 2, f.IterX.data(), f.IterY.data(), f.IterL.data());
  FlakePixel p;
  p.r = r.r;
  p.t = r.t;
  p.s = r.s;
  p.inside = r.inside;
  return p;
}

bool SchemeColour(const SnowField& f, Rgb* out) {
  switch (f.Settings->Color_s) {
    case 0: *out = {255, 255, 255}; return true;
    case 3: *out = flake::CursorColour<RoundEven>(f.CurCol, f.CurRow); return true;
    case 1: case 2: case 4: case 5: case 6: case 7: case 8: case 9: case 10: {
      long double P = 0, Q = 0;
      if (f.Settings->Color_s >= 9) flake::CursorAngles(f.CurCol, f.CurRow, f.GridRows, &P, &Q);
      *out = flake::PixelColour<RoundEven>(f.Settings->Color_s, f.IterX.data(), f.IterY.data(), f.IterL.data(), P, Q);
      return true;
    }
    default: return false;
  }
}

std::int32_t Boost(std::int32_t c) {
  // The fourth root as two square roots.
  return RoundEven(255 * std::sqrt(std::sqrt(static_cast<long double>(c) / 255 + flake::kBoostFloor)));
}

std::int32_t Damp(std::int32_t c) {
  const long double q = static_cast<long double>(c) / 255;
  return RoundEven(255 * (q * q));
}

Rgb Emphasise(Rgb c) { return flake::EmphasiseWith(c, Boost, Damp); }

void SnowflakeReference(SnowField& f) {
  if (!Renderable(f)) return;
  const int F = f.FlakeSize;
  const int opacity = 10 * static_cast<int>(f.Settings->Transparent);
  for (int x = 0; x <= F; ++x) {
    for (int y = 0; y <= F; ++y) {
      const FlakePixel p = IterateFlakePixel(f, x, y, F);
      f.Radius(x, y) = p.r;
      if (!p.inside) {
        f.PlaneA(x, y) = 0;
        continue;
      }
      f.Shade(x, y) = p.s;
      f.PlaneA(x, y) = RoundEven(opacity * p.s);
      Rgb c;
      if (!SchemeColour(f, &c)) continue;  // an unknown scheme keeps the planes' colour
      c = Emphasise(c);
      f.PlaneR(x, y) = c.r;
      f.PlaneG(x, y) = c.g;
      f.PlaneB(x, y) = c.b;
    }
  }
}

void SnowflakeMonoReference(SnowField& f) {
  if (!Renderable(f)) return;
  const int F = f.FlakeSize;
  for (int x = 0; x <= F; ++x) {
    for (int y = 0; y <= F; ++y) {
      const FlakePixel p = IterateFlakePixel(f, x, y, F);
      f.Radius(x, y) = p.r;
      if (!p.inside) {
        f.PlaneA(x, y) = 0;
        continue;
      }
      f.Shade(x, y) = p.s;
      f.PlaneA(x, y) = RoundEven(255 * p.s);
    }
  }
}

}  // namespace ollindra
