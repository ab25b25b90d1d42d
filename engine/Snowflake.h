// The flake generator's per-pixel pieces, for the renderers and their tests.
//
// A sprite of side F maps pixel (x, y), x and y in 0..F, onto the square from
// -1 to 1. Inside the unit disc a five-step quadratic iteration, seeded by the
// pixel's radius and by its angle from the vertical axis, gives the shade
// that sets the alpha; a colour scheme reads the same iteration; the strictly
// dominant channel is then brightened and the other two darkened.
#pragma once

#include <cstdint>

#include "engine/SnowField.h"

namespace ollindra {

// What the iteration yields for one pixel. t, and the scratch arrays of the
// field, are only set for an inside pixel.
struct FlakePixel {
  long double r = 0;   // distance from the centre in sprite units (never 0)
  long double t = 0;   // angle from the vertical axis, 0..pi/2
  long double s = 0;   // shade: 0, or 0.1..1
  bool inside = false; // r <= 1
};

// Steps shared by both renderers: coordinates, radius, disc test, angle,
// seed, the five steps into f.IterX/IterY/IterL[0..5], the cut of IterL[5]
// above pi (or NaN) to 0, and the shade. Writes nothing else. F must be 1 or
// more.
FlakePixel IterateFlakePixel(SnowField& f, int x, int y, int F);

struct Rgb {
  std::int32_t r = 0, g = 0, b = 0;
};

// The colour scheme Color_s (0..10) over the iteration in f's scratch
// arrays; false, and nothing in *out, for any other Color_s. Schemes 3, 9
// and 10 read the cursor (CurCol, CurRow) and scheme 9 and 10 GridRows too.
bool SchemeColour(const SnowField& f, Rgb* out);

// boost(c) = Round(255 x fourth root of (c / 255 + 0.001)),
// damp(c) = Round(255 x (c / 255)^2).
std::int32_t Boost(std::int32_t c);
std::int32_t Damp(std::int32_t c);

// The three emphasis checks in order (each strict, each on the result of the
// one before), then the clamp of each channel to 255.
Rgb Emphasise(Rgb c);

// The straightforward renderers: every pixel of the (F + 1) x (F + 1) square
// computed on its own, in order, x outer and y inner. Snowflake and
// SnowflakeMono (FastSnowflake.h) give the same planes and Radius, the same Shade
// wherever the pixel's coordinates mirror to the last bit (FastSnowflake.cpp
// says where they do not), and leave the same IterX, IterY, IterL[0..5]
// (those of the last inside pixel in loop order); these stay as the
// yardstick for tests and benchmarks.
void SnowflakeReference(SnowField& f);
void SnowflakeMonoReference(SnowField& f);

// Sizes the grids the renderers write (Radius, Shade and the four planes)
// for the current FlakeSize: the renderers write indices 0..FlakeSize, so
// each gets FlakeSize + 1 rows and columns (a FlakeSize below 0 counts as
// 0). Entries inside both the old and the new size keep their values. Run
// at every geometry change, the saver's and the preview's.
void SizeSpritePlanes(SnowField& f);

// Grows the planes, once, when a caller set FlakeSize without UpGeometry, so
// the renderers' indices 0..F stay inside; false when there is no sprite to
// render (F of 0 or less, whose mapping would divide by zero, or above
// kMaxFlakeSize).
bool PrepareFlakePlanes(SnowField& f);

}  // namespace ollindra
