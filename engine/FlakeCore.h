// The per-pixel arithmetic of the flake generator, written once and shared by
// the straightforward renderer (Snowflake.cpp) and the fast one
// (FastSnowflake.cpp), so both compute every value by the very same
// expressions, in the same order, in 80-bit extended. On x87 every
// long double operation rounds to the same 64-bit mantissa wherever it is
// inlined, so the two renderers agree to the last bit.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/Numeric.h"
#include "engine/Snowflake.h"

namespace ollindra::flake {

// The iteration's fixed shift of Y at every step (before the parameters' half).
constexpr long double kIterShiftY = 1.4L;
// Shades below this are cut to 0: the faint fringe stays transparent.
constexpr long double kShadeCut = 0.1L;
// Added under a root or a logarithm so that neither sees 0: in the colour
// boost's fourth root, the shading's square root, the iteration's lengths.
constexpr long double kBoostFloor = 0.001L;
constexpr long double kRootFloor = 0.000001L;
constexpr long double kLogFloor = 0.00001L;
// Keeps the radius above 0 at the centre (see PixelRadius).
constexpr long double kCentreLift = 0.000000001L;
// Keeps ring 0's column angle defined (0 / 0.1 instead of 0 / 0).
constexpr long double kRingHair = 0.1L;

// The same value as RoundEven (round to nearest, ties to even, saturated to
// 32 bits, NaN to 0), by llrint instead of nearbyint and a cast: both round
// in the current mode (nothing in the program leaves nearest-even), but
// nearbyint saves and restores the floating-point environment on every call
// and the cast switches the x87 rounding mode twice, which together cost
// more than the arithmetic of a pixel.
inline std::int32_t RoundNear(long double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483648.0L) return 2147483647;
  if (x <= -2147483648.0L) return -2147483647 - 1;
  const long long r = std::llrint(x);  // within -2^31..2^31 here
  return r > 2147483647 ? 2147483647 : static_cast<std::int32_t>(r);
}

// Sprite coordinate of pixel index i on a side F: 2i / F - 1, the division in
// extended.
inline long double SpriteCoord(int i, int F) {
  return static_cast<long double>(2 * i) / static_cast<long double>(F) - 1;
}

// Whether index i of a side F and its mirror index F - i have coordinates
// whose absolute values share every bit (below F / 4 the subtraction in
// 2i / F - 1 may round, and the two then differ in the last bit). The
// comparison is on values, which for these finite extended numbers is a
// comparison of their bits.
inline bool MirrorsExactly(int i, int F) { return std::fabs(SpriteCoord(i, F)) == std::fabs(SpriteCoord(F - i, F)); }

// The pixel's distance from the centre. The small term keeps r above 0 at
// the centre, and lifts pixels lying exactly on the unit circle outside it.
inline long double PixelRadius(long double u, long double v) { return std::sqrt(u * u + v * v + kCentreLift); }

// Which of IterL[1..4] to compute: bit k asks for IterL[k]. The iteration of
// X and Y never reads L, and IterL[5] (the shade) is always computed, so a
// renderer whose colour scheme reads no L, or only L1, may skip the others.
enum : unsigned {
  kL1 = 1u << 1,
  kL2 = 1u << 2,
  kL3 = 1u << 3,
  kL4 = 1u << 4,
  kAllL = kL1 | kL2 | kL3 | kL4,
};

struct PixelResult {
  long double r = 0;    // distance from the centre (never 0)
  long double t = 0;    // angle from the vertical axis; inside pixels only
  long double s = 0;    // shade: 0, or 0.1..1; inside pixels only
  bool inside = false;  // r <= 1
};

// Steps 2 to 8 of a pixel at sprite coordinates (u, v): radius, disc test,
// angle, seed, five steps into X, Y, L[0..5], the cut of L[5] and the shade.
// c is ParamC, half is (ParamA + ParamB) / 2. The result depends on u and v
// only through u x u, v x v and |v|, so pixels whose |u| and |v| have the
// same bits share it.
template <unsigned Logs>
inline PixelResult IteratePixel(long double u, long double v, long double c, long double half, long double* X,
                                long double* Y, long double* L) {
  PixelResult p;
  p.r = PixelRadius(u, v);
  p.inside = p.r <= 1;
  if (!p.inside) return p;

  // |v| / r never exceeds 1, so the arccosine is always defined.
  p.t = std::acos(std::fabs(v) / p.r);
  X[0] = std::fabs(CosX(kPi095 * p.t));
  Y[0] = p.r;
  L[0] = std::sqrt(X[0] * X[0] + Y[0] * Y[0] + kLogFloor);
  for (int k = 0; k < 5; ++k) {
    X[k + 1] = X[k] * X[k] - Y[k] * Y[k] - 1 + c;
    Y[k + 1] = 2 * X[k] * Y[k] - kIterShiftY + half;
    if (k == 4 || (Logs & (1u << (k + 1))) != 0)
      L[k + 1] = std::log(X[k + 1] * X[k + 1] + Y[k + 1] * Y[k + 1] + kLogFloor);
  }
  // Written as "not <=" so that a NaN is cut as well.
  if (!(L[5] <= kPi)) L[5] = 0;

  const long double sine = SinX(L[5]);
  p.s = sine * sine;
  if (p.s < kShadeCut) p.s = 0;
  return p;
}

// The shading functions of the colour schemes, with the rounding R.
template <std::int32_t (*R)(long double)>
inline std::int32_t Root(long double a) {
  return R(255 * std::sqrt(std::fabs(SinX(a)) + kRootFloor));
}
template <std::int32_t (*R)(long double)>
inline std::int32_t Wave(long double a) {
  return R(255 * std::fabs(SinX(a)));
}
template <std::int32_t (*R)(long double)>
inline std::int32_t Square(long double a) {
  const long double s = SinX(a);
  return R(255 * (s * s));
}

// The cursor angles of schemes 9 and 10: P = 3 pi CurCol / (6 CurRow + 0.1)
// and Q = 2 pi CurRow / GridRows. A layout without rows (no real screen
// gives one) has no row angle; Q = 0 keeps the hue from the pixel and the
// column alone.
inline void CursorAngles(std::int32_t curCol, std::int32_t curRow, std::int32_t gridRows, long double* P,
                         long double* Q) {
  const long double col = curCol;
  const long double row = curRow;
  *P = kThreePi * col / (static_cast<long double>(6 * curRow) + kRingHair);
  *Q = gridRows != 0 ? kTwoPi * row / static_cast<long double>(gridRows) : 0;
}

// Scheme 3's one colour for the whole sprite, set by the cursor alone.
template <std::int32_t (*R)(long double)>
inline Rgb CursorColour(std::int32_t curCol, std::int32_t curRow) {
  const long double col = curCol;
  const long double row = curRow;
  return {Square<R>(col / kPi + kHalfPi), Square<R>(row / kPi + kHalfPi),
          Square<R>(static_cast<long double>(curCol + curRow) / kPi)};
}

// The colour of the schemes that read the pixel's iteration (1, 2 and 4 to
// 10) from X, Y, L; P and Q are the cursor angles (schemes 9 and 10).
template <std::int32_t (*R)(long double)>
inline Rgb PixelColour(int scheme, const long double* X, const long double* Y, const long double* L,
                          long double P, long double Q) {
  switch (scheme) {
    case 1: return {Root<R>(X[1] - L[1]), Root<R>(Y[1] - X[1]), Root<R>(L[1] - Y[1])};
    case 2: return {Root<R>(X[1] - X[2]), Root<R>(Y[1] - Y[2]), Root<R>(L[1] - L[2])};
    case 4: return {Root<R>(X[0] - X[1]), Root<R>(Y[0] - Y[1]), Root<R>(L[0] - L[1])};
    case 5: return {Root<R>(X[1] * L[1]), Root<R>(Y[1] * L[1]), Root<R>(L[1] * L[2])};
    case 6: return {Root<R>(X[1] / 15 + X[0]), Root<R>(Y[1] / 15 + Y[0]), Root<R>(L[1] / 15 + L[0])};
    case 7: return {Root<R>(X[0] - L[1]), Root<R>(Y[0] - X[1]), Root<R>(L[0] - Y[1])};
    case 8: return {Wave<R>(X[1]), Wave<R>(Y[1]), Wave<R>(L[1])};
    case 9: return {Wave<R>(P + X[1]), Wave<R>(Q + Y[1]), Wave<R>((P + L[1]) + Q)};
    case 10: return {Wave<R>(P + L[1]), Wave<R>(Q + L[2]), Wave<R>((P + L[3]) + Q)};
    default: return {};
  }
}

// The IterL entries 1..4 that scheme reads (none for the white scheme 0, the
// cursor's scheme 3 and the monochrome variant).
constexpr unsigned LogsOfScheme(int scheme) {
  switch (scheme) {
    case 1: case 4: case 6: case 7: case 8: case 9: return kL1;
    case 2: case 5: return kL1 | kL2;
    case 10: return kL1 | kL2 | kL3;
    default: return 0;
  }
}

// The three emphasis checks in order (each strict, each on the result of the
// one before), then the clamp of each channel to 255. Boost never lowers a
// channel and damp never raises one, so once a check has applied the later
// ones cannot: at most one of the three takes effect.
template <class BoostFn, class DampFn>
inline Rgb EmphasiseWith(Rgb c, BoostFn boost, DampFn damp) {
  if (c.r > c.g && c.r > c.b) c = {boost(c.r), damp(c.g), damp(c.b)};
  if (c.g > c.r && c.g > c.b) c = {damp(c.r), boost(c.g), damp(c.b)};
  if (c.b > c.r && c.b > c.g) c = {damp(c.r), damp(c.g), boost(c.b)};
  if (c.r > 255) c.r = 255;
  if (c.g > 255) c.g = 255;
  if (c.b > 255) c.b = 255;
  return c;
}

}  // namespace ollindra::flake
