// The fields the benchmarks time, on an in-memory screen: shared by the
// native benchmarks and the Windows build's own timing program.
#pragma once

#include <cstdint>

#include "engine/FastSnowflake.h"
#include "engine/FrameTick.h"
#include "engine/Geometry.h"
#include "engine/Patterns.h"
#include "engine/Snowflake.h"
#include "platform/sim/MemoryScreen.h"

namespace ollindra {

// A field with a sprite of side F on a screen GridCols x F wide, with the
// worked example's parameters and a coloured scheme.
struct Rig {
  sim::MemoryScreen screen;
  SnowField f;

  explicit Rig(int side)
      : screen(10 * side, 6 * side, [side](int x, int y) { return sim::DefaultDesktop(x, y, 10 * side, 6 * side); }) {
    f.Display = &screen;
    f.Size = 20;  // 10 columns: CellSize = side
    UpGeometry(f);
    CreateDrawingObjects(f);
    f.ParamA = 0.5L;
    f.ParamB = 0.5L;
    f.ParamC = 0.5L;
    f.Transparent = 10;
    f.Color_s = 1;
  }
};

// The saver's engine on an in-memory screen, pattern 1 (a fresh flake at
// every cell, the most rendering any pattern asks for); a completed pattern
// is laid out again at once, as UpScreen does, without the wipe.
struct TickRig final : TickHost {
  sim::MemoryScreen screen;
  SnowField f;

  TickRig(int width, int height, int size, int scheme)
      : screen(width, height, [width, height](int x, int y) { return sim::DefaultDesktop(x, y, width, height); }) {
    f.Display = &screen;
    f.Size = static_cast<std::uint8_t>(size);
    f.Algorithm = 1;
    f.Transparent = 10;
    f.Color_s = static_cast<std::uint8_t>(scheme);
    f.Rng.Seed(20240611);
    UpGeometry(f);
    CreateDrawingObjects(f);
    UpAlgorithm(f);
    f.ParamA = f.ParamB = f.ParamC = 0.5L;
    Snowflake(f);
  }

  void UpScreen() override { UpAlgorithm(f); }
};

// Runs ticks until the next one is of the asked kind: phase 0 (a fresh
// render, the bitmap rebuild and a draw) or one of phases 1 to 4 (a draw).
inline void TickUntil(TickRig& rig, bool phaseZero) {
  while ((rig.f.Phase == 0) != phaseZero) FrameTick(rig.f, rig);
}

}  // namespace ollindra
