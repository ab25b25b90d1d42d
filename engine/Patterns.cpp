// The placement patterns: where each flake of a pattern settles.
//
// Thirteen pattern numbers share seven layouts (jittered grid, grid,
// triangle, rings, spiral rings, zig-zag rows, wave rows); the frame tick
// decides what happens on them. Every formula is evaluated in extended
// precision in the order it is written, since the rounding of a target
// depends on it (202.5 must round to 202, -8.5 to -8).
//
// The grids were sized by UpGeometry for the current GridRows and GridCols,
// so every row, ring and slot written here is inside them: rows
// 0..GridRows, columns 0..max(GridCols, GridRows, 6 * (GridRows div 2)).
#include "engine/Patterns.h"

#include <cmath>
#include <cstdint>

#include "engine/Numeric.h"

namespace ollindra {

std::uint8_t RandomPattern(RandomSource& rng) {
  if (rng.Random(20) <= 10) return static_cast<std::uint8_t>(5 + rng.Random(5));
  return static_cast<std::uint8_t>(rng.Random(5));
}

long double RingMaskShade(long double a, long double b, long double c, int ring, int slot) {
  const long double phi = (slot * kThreePi) / (6 * ring + 1e-6L);
  long double x = std::fabs(CosX(phi));
  long double y = std::fabs(SinX(phi));
  for (int step = 0; step < 5; ++step) {
    // Both new values come from the old pair.
    const long double nextX = x * x - y * y - 1 + c;
    const long double nextY = x * y * 1.57L - 1.4L + (a + b) / 2;
    x = nextX;
    y = nextY;
  }
  long double l = std::log(x * x + y * y + 1e-5L);
  if (!(l <= kPi)) l = 0;  // above pi, or not a number
  return SinX(l) * SinX(l);
}

namespace {

// The screen the targets are laid over, measured once per layout.
struct ScreenExtent {
  int width;        // W, for W div 2
  long double w;    // W as a real, for W / GridCols and the real half W / 2
  long double h;
};

std::int32_t GridX(const SnowField& f, const ScreenExtent& s, int c) {
  return RoundEven((s.w / f.GridCols) * c);
}

std::int32_t GridY(const SnowField& f, const ScreenExtent& s, int r) {
  return RoundEven((s.h / f.GridRows) * r);
}

// Ring r's slot k on a circle of radius rho around the screen's centre; the
// angle step divides by 6r + 1e-6 so that ring 0 needs no special case and
// slot 6r comes back onto slot 0 (to within a pixel).
void PlaceOnRing(SnowField& f, const ScreenExtent& s, int r, int k, long double rho) {
  const long double theta = (k * kTwoPi) / (6 * r + 1e-6L);
  const long double cell = f.CellSize;
  f.TargetX(r, k) = RoundEven(CosX(theta) * rho + s.w / 2 - cell / 2);
  f.TargetY(r, k) = RoundEven(SinX(theta) * rho + s.h / 2 - cell / 2);
}

void LayOutJitteredGrid(SnowField& f, const ScreenExtent& s) {
  const int quarter = f.CellSize / 4;
  const int half = f.CellSize / 2;
  for (int r = 0; r <= f.GridRows; ++r)
    for (int c = 0; c <= f.GridCols; ++c) {
      // X draws its offset before Y: the generator is consumed in that order.
      f.TargetX(r, c) = GridX(f, s, c) - quarter + f.Random(half);
      f.TargetY(r, c) = GridY(f, s, r) - quarter + f.Random(half);
    }
}

void LayOutGrid(SnowField& f, const ScreenExtent& s) {
  for (int r = 0; r <= f.GridRows; ++r)
    for (int c = 0; c <= f.GridCols; ++c) {
      f.TargetX(r, c) = GridX(f, s, c);
      f.TargetY(r, c) = GridY(f, s, r);
    }
}

void LayOutTriangle(SnowField& f, const ScreenExtent& s) {
  for (int r = 0; r <= f.GridRows; ++r) {
    // Spacing CellSize * Sqrt(r / GridRows): the rows widen faster than
    // linearly. The 1e-5 keeps the tip (r = 0) free of a division by zero.
    const long double widen = std::sqrt(static_cast<long double>(r) / f.GridRows);
    const long double span = static_cast<long double>(r * f.CellSize);
    for (int c = 0; c <= r; ++c) {
      f.TargetX(r, c) = s.width / 2 + RoundEven(((c / (r + 1e-5L)) - 0.5L) * span * widen);
      f.TargetY(r, c) = GridY(f, s, r);
    }
  }
}

void LayOutRings(SnowField& f, const ScreenExtent& s) {
  const int rings = f.GridRows / 2;
  for (int r = 0; r <= rings; ++r) {
    const long double rho = static_cast<long double>(r * f.CellSize);
    for (int k = 0; k <= 6 * r; ++k) PlaceOnRing(f, s, r, k, rho);
  }
}

// The radius grows along ring r by a quarter sine wave from r to r + 1
// cells, so slot 6r lands on slot 0 of the next ring and the rings join into
// one spiral.
void LayOutSpiralRings(SnowField& f, const ScreenExtent& s) {
  const int rings = f.GridRows / 2;
  for (int r = 0; r <= rings; ++r)
    for (int k = 0; k <= 6 * r; ++k) {
      const long double rho = (SinX((k * kHalfPi) / (6 * r + 1e-6L)) + r) * f.CellSize;
      PlaceOnRing(f, s, r, k, rho);
    }
}

void LayOutZigZag(SnowField& f, const ScreenExtent& s) {
  for (int r = 0; r <= f.GridRows; ++r)
    for (int c = 0; c <= f.GridCols; ++c) {
      f.TargetX(r, c) = GridX(f, s, c);
      f.TargetY(r, c) = GridY(f, s, r) + RoundEven(SinX(c * kHalfPi) * f.CellSize / 3);
    }
}

// Two full sine periods across the screen; the r * pi term flips the wave's
// sign from one row to the next.
void LayOutWave(SnowField& f, const ScreenExtent& s) {
  for (int r = 0; r <= f.GridRows; ++r)
    for (int c = 0; c <= f.GridCols; ++c) {
      f.TargetX(r, c) = GridX(f, s, c);
      f.TargetY(r, c) =
          GridY(f, s, r) + RoundEven(SinX((c * kFourPi) / f.GridCols + r * kPi) * f.CellSize / 4);
    }
}

// Pattern 8 lets the parameters drift; its per-step changes are drawn anew
// at every layout, before the targets.
void DrawNewDrifts(SnowField& f) {
  f.DriftA = f.Random(1000) / 10000.0L + 0.004L;
  f.DriftB = f.Random(1200) / 12000.0L + 0.006L;
  f.DriftC = f.Random(1400) / 14000.0L + 0.008L;
}

void Reset(SnowField& f) {
  f.Phase = 0;
  for (int r = 0; r <= f.GridRows; ++r)
    for (int c = 0; c <= f.GridCols; ++c) f.Occupied(r, c) = 0;
  f.CurCol = 0;
  f.CurRow = 0;
}

}  // namespace

void UpAlgorithm(SnowField& f) {
  f.Pattern = f.Settings->Rands_Algorithm ? RandomPattern(f.Rng) : f.Settings->Algorithm;
  Reset(f);

  // Without a screen there is nowhere to lay the targets out.
  if (!f.Display) return;
  const int width = f.Display->Width();
  const ScreenExtent s{width, static_cast<long double>(width),
                       static_cast<long double>(f.Display->Height())};

  switch (f.Pattern) {
    case 0: LayOutJitteredGrid(f, s); break;
    case 1: LayOutGrid(f, s); break;
    case 2: LayOutTriangle(f, s); break;
    case 3: LayOutRings(f, s); break;
    case 4: LayOutSpiralRings(f, s); break;
    case 5: LayOutRings(f, s); break;
    case 6: LayOutSpiralRings(f, s); break;
    case 7: LayOutGrid(f, s); break;
    case 8:
      DrawNewDrifts(f);
      LayOutGrid(f, s);
      break;
    case 9: LayOutZigZag(f, s); break;
    case 10: LayOutWave(f, s); break;
    case 11:
    case 12:
      LayOutRings(f, s);
      MaskRingSlots(f);
      break;
    default:
      // A stored pattern number no layout knows: the targets stay as they
      // were, and the frame tick runs no block for it either.
      break;
  }
}

// The mask reads the parameters of the last sprite rendered (all zero at
// start-up, where the first layout comes before the first sprite). Its
// scratch values live in locals: the generator's Shade grid is sized for the
// sprite, not for the rings.
void MaskRingSlots(SnowField& f) {
  const int rings = f.GridRows / 2;
  for (int r = 0; r <= rings; ++r)
    for (int k = 0; k <= 6 * r; ++k)
      if (RingMaskShade(f.ParamA, f.ParamB, f.ParamC, r, k) >= kRingMaskThreshold) {
        f.TargetX(r, k) = 0;
        f.TargetY(r, k) = 0;
      }
}

}  // namespace ollindra
