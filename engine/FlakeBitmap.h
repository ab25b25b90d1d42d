// The sprite bitmap's rebuild from the planes, done by Draw in phase 0.
//
// Pixel (x, y) of FlakeBitmap, x and y in 0..FlakeSize - 1, gets
// MakeArgb(PlaneA, PlaneR, PlaneG, PlaneB) at [x][y]; positions outside the
// bitmap are left out, as SetPixel leaves them out.
#pragma once

#include "engine/SnowField.h"

namespace ollindra {

// Builds the ARGB pixels in FlakePixels in one pass over the planes and hands
// them to the bitmap in one SetPixels call.
void RebuildFlakeBitmap(SnowField& f);

// The same picture by one SetPixel call per pixel: the yardstick for tests
// and benchmarks.
void RebuildFlakeBitmapPerPixel(SnowField& f);

}  // namespace ollindra
