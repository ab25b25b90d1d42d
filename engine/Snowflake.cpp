// The flake generator: Snowflake renders the coloured sprite for the screen,
// SnowflakeMono the white one of the preview. Both visit every pixel of the
// (F + 1) x (F + 1) square in order, x outer and y inner, and compute each one
// on its own; this is the reference a faster renderer must match.
//
// All arithmetic is 80-bit extended, in the order the formulas are written,
// with the constants' nearest extended values; Sin and Cos go through SinX
// and CosX, Round through RoundEven.
#include "engine/Snowflake.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Numeric.h"

namespace ollindra {

namespace {

constexpr long double k1p4 = 1.4L;
constexpr long double k0p1 = 0.1L;
constexpr long double k1em3 = 0.001L;
constexpr long double k1em6 = 0.000001L;
constexpr long double k1em5 = 0.00001L;
constexpr long double k1em9 = 0.000000001L;

std::int32_t Root(long double a) { return RoundEven(255 * std::sqrt(std::fabs(SinX(a)) + k1em6)); }
std::int32_t Wave(long double a) { return RoundEven(255 * std::fabs(SinX(a))); }
std::int32_t Square(long double a) {
  const long double s = SinX(a);
  return RoundEven(255 * (s * s));
}

// The renderers write indices 0..F of every plane. UpGeometry sizes them so;
// a caller that set FlakeSize by hand gets them grown here, once, rather than
// an index outside.
bool PlanesHold(SnowField& f, int F) {
  if (F > kMaxFlakeSize) return false;
  const int side = F + 1;
  for (auto* g : {&f.Radius, &f.Shade})
    if (g->Rows() < side || g->Cols() < side) g->Resize(std::max(g->Rows(), side), std::max(g->Cols(), side));
  for (auto* g : {&f.PlaneR, &f.PlaneG, &f.PlaneB, &f.PlaneA})
    if (g->Rows() < side || g->Cols() < side) g->Resize(std::max(g->Rows(), side), std::max(g->Cols(), side));
  return true;
}

// FlakeSize 0 has no pixel to map (the mapping divides by F) and no sprite
// to show; a negative one renders nothing either.
bool Renderable(SnowField& f) { return f.FlakeSize >= 1 && PlanesHold(f, f.FlakeSize); }

}  // namespace

FlakePixel IterateFlakePixel(SnowField& f, int x, int y, int F) {
  FlakePixel p;
  const long double u = static_cast<long double>(2 * x) / static_cast<long double>(F) - 1;
  const long double v = static_cast<long double>(2 * y) / static_cast<long double>(F) - 1;
  // The small term keeps r above 0 at the centre, and lifts pixels lying
  // exactly on the unit circle outside it.
  p.r = std::sqrt(u * u + v * v + k1em9);
  p.inside = p.r <= 1;
  if (!p.inside) return p;

  // |v| / r never exceeds 1, so the arccosine is always defined.
  p.t = std::acos(std::fabs(v) / p.r);

  long double* X = f.IterX.data();
  long double* Y = f.IterY.data();
  long double* L = f.IterL.data();
  X[0] = std::fabs(CosX(kPi095 * p.t));
  Y[0] = p.r;
  L[0] = std::sqrt(X[0] * X[0] + Y[0] * Y[0] + k1em5);
  for (int k = 0; k < 5; ++k) {
    X[k + 1] = X[k] * X[k] - Y[k] * Y[k] - 1 + f.ParamC;
    Y[k + 1] = 2 * X[k] * Y[k] - k1p4 + (f.ParamA + f.ParamB) / 2;
    L[k + 1] = std::log(X[k + 1] * X[k + 1] + Y[k + 1] * Y[k + 1] + k1em5);
  }
  // Written as "not <=" so that a NaN is cut as well.
  if (!(L[5] <= kPi)) L[5] = 0;

  const long double sine = SinX(L[5]);
  p.s = sine * sine;
  if (p.s < k0p1) p.s = 0;
  return p;
}

bool SchemeColour(const SnowField& f, Rgb* out) {
  const auto& X = f.IterX;
  const auto& Y = f.IterY;
  const auto& L = f.IterL;
  const long double col = f.CurCol;
  const long double row = f.CurRow;
  Rgb c;
  switch (f.Color_s) {
    case 0: c = {255, 255, 255}; break;
    case 1: c = {Root(X[1] - L[1]), Root(Y[1] - X[1]), Root(L[1] - Y[1])}; break;
    case 2: c = {Root(X[1] - X[2]), Root(Y[1] - Y[2]), Root(L[1] - L[2])}; break;
    case 3:
      c = {Square(col / kPi + kHalfPi), Square(row / kPi + kHalfPi),
           Square(static_cast<long double>(f.CurCol + f.CurRow) / kPi)};
      break;
    case 4: c = {Root(X[0] - X[1]), Root(Y[0] - Y[1]), Root(L[0] - L[1])}; break;
    case 5: c = {Root(X[1] * L[1]), Root(Y[1] * L[1]), Root(L[1] * L[2])}; break;
    case 6: c = {Root(X[1] / 15 + X[0]), Root(Y[1] / 15 + Y[0]), Root(L[1] / 15 + L[0])}; break;
    case 7: c = {Root(X[0] - L[1]), Root(Y[0] - X[1]), Root(L[0] - Y[1])}; break;
    case 8: c = {Wave(X[1]), Wave(Y[1]), Wave(L[1])}; break;
    case 9:
    case 10: {
      const long double P = kThreePi * col / (static_cast<long double>(6 * f.CurRow) + k0p1);
      // A layout without rows (no real screen gives one) has no row angle;
      // Q = 0 keeps the hue from the pixel and the column alone.
      const long double Q = f.GridRows != 0 ? kTwoPi * row / static_cast<long double>(f.GridRows) : 0;
      if (f.Color_s == 9)
        c = {Wave(P + X[1]), Wave(Q + Y[1]), Wave((P + L[1]) + Q)};
      else
        c = {Wave(P + L[1]), Wave(Q + L[2]), Wave((P + L[3]) + Q)};
      break;
    }
    default: return false;
  }
  *out = c;
  return true;
}

std::int32_t Boost(std::int32_t c) {
  // The fourth root as two square roots.
  return RoundEven(255 * std::sqrt(std::sqrt(static_cast<long double>(c) / 255 + k1em3)));
}

std::int32_t Damp(std::int32_t c) {
  const long double q = static_cast<long double>(c) / 255;
  return RoundEven(255 * (q * q));
}

Rgb Emphasise(Rgb c) {
  // Boost never lowers a channel and damp never raises one, so once a check
  // has applied the later ones cannot: at most one of the three takes effect.
  if (c.r > c.g && c.r > c.b) {
    c = {Boost(c.r), Damp(c.g), Damp(c.b)};
  }
  if (c.g > c.r && c.g > c.b) {
    c = {Damp(c.r), Boost(c.g), Damp(c.b)};
  }
  if (c.b > c.r && c.b > c.g) {
    c = {Damp(c.r), Damp(c.g), Boost(c.b)};
  }
  c.r = std::min(c.r, 255);
  c.g = std::min(c.g, 255);
  c.b = std::min(c.b, 255);
  return c;
}

void Snowflake(SnowField& f) {
  if (!Renderable(f)) return;
  const int F = f.FlakeSize;
  const int opacity = 10 * static_cast<int>(f.Transparent);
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

void SnowflakeMono(SnowField& f) {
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
