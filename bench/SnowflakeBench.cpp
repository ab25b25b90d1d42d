// The flake generator and the sprite bitmap rebuild at the sprite sides real
// screens give: 34 (1024 wide, Size 0), 68 (1920, Size 2), 160 (1600,
// Size 20), 200 (the old plane limit), 384 (3840, Size 20).
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "platform/sim/MemoryScreen.h"

namespace ollindra {
namespace {

// A field with a sprite of side F on a screen GridCols x F wide, with the
// worked example's parameters and a coloured scheme.
struct Rig {
  sim::MemoryScreen screen;
  SnowField f;

  explicit Rig(int side)
      : screen(10 * side, 6 * side, [side](int x, int y) { return sim::DefaultDesktop(x, y, 10 * side, 6 * side); }) {
    f.ScreenDC = &screen;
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

void BM_Snowflake(benchmark::State& state) {
  Rig rig(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Snowflake(rig.f);
    benchmark::DoNotOptimize(rig.f.PlaneA(rig.f.FlakeSize / 2, rig.f.FlakeSize / 3));
  }
  const auto pixels = static_cast<double>((rig.f.FlakeSize + 1) * (rig.f.FlakeSize + 1));
  state.counters["pixels/s"] = benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SnowflakeMono(benchmark::State& state) {
  Rig rig(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    SnowflakeMono(rig.f);
    benchmark::DoNotOptimize(rig.f.PlaneA(rig.f.FlakeSize / 2, rig.f.FlakeSize / 3));
  }
}

// Draw in phase 0: marks the cell, rebuilds FlakeBitmap pixel by pixel from
// the planes and composites it once onto the in-memory screen.
void BM_FlakeBitmapRebuild(benchmark::State& state) {
  Rig rig(static_cast<int>(state.range(0)));
  Snowflake(rig.f);
  rig.f.Phase = 0;
  for (auto _ : state) Draw(rig.f);
  state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(rig.f.FlakeSize) * rig.f.FlakeSize,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

// Draw in phases 1 to 4: the composite alone, for comparison.
void BM_FlakeDrawOnly(benchmark::State& state) {
  Rig rig(static_cast<int>(state.range(0)));
  Snowflake(rig.f);
  rig.f.Phase = 1;
  for (auto _ : state) Draw(rig.f);
}

#define OLLINDRA_SIDES ->Arg(34)->Arg(68)->Arg(160)->Arg(200)->Arg(384)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Snowflake) OLLINDRA_SIDES;
BENCHMARK(BM_SnowflakeMono) OLLINDRA_SIDES;
BENCHMARK(BM_FlakeBitmapRebuild) OLLINDRA_SIDES;
BENCHMARK(BM_FlakeDrawOnly) OLLINDRA_SIDES;

}  // namespace
}  // namespace ollindra
