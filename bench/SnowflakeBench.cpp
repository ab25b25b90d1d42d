// The flake generator, the sprite bitmap rebuild and the frame tick at the
// sprite sides real screens give: 34 (1024 wide, Size 0), 68 (1920, Size 2),
// 160 (1600, Size 20), 200 (the old plane limit), 384 (3840, Size 20).
//
// The renderer and rebuild benchmarks run the straightforward version and the
// fast one in turn, on two identical fields, within each iteration: the
// benchmark's own time is the fast one's, and the counters give both means
// per call and their ratio, by the wall clock and by the CPU time of all
// threads (see SideBySide), so one run prints the figures side by side, and a
// change of machine load during the run hits both alike.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "engine/Draw.h"
#include "engine/FastSnowflake.h"
#include "engine/FlakeBitmap.h"
#include "engine/FrameTick.h"
#include "engine/Snowflake.h"
#include "tests/Rigs.h"

namespace ollindra {
namespace {

using testing::MonitorsTickRig;
using testing::SpriteRig;
using testing::TickRig;
using testing::TickUntil;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// CPU time of the whole process (every thread), and of the calling thread.
double ProcessCpuSeconds() { return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }
double ThreadCpuSeconds() { return CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

// Times reference() and fast() in turn; reports the fast one's wall time as
// the iteration's time, and as counters the means of both and their ratio,
// by the wall clock (ref_us, fast_us, speedup) and by the CPU time of all
// threads (ref_cpu_us, fast_cpu_us, work_ratio). On a busy machine the wall
// clock also counts the time other programs had the cores, and a worker
// thread may get no core at all; the CPU time counts only the work done, so
// work_ratio is the gain on one core whatever the load, and on an idle
// machine with k cores the wall-clock speedup approaches k x work_ratio.
// caller_cpu_us is the fast call's share done on the calling thread: about
// its wall time on a machine that has a free core for every thread.
template <class Reference, class Fast>
void SideBySide(benchmark::State& state, Reference reference, Fast fast) {
  double referenceTotal = 0, fastTotal = 0, referenceCpu = 0, fastCpu = 0, callerCpu = 0;
  for (auto _ : state) {
    const double c0 = ProcessCpuSeconds();
    const Clock::time_point t0 = Clock::now();
    reference();
    const Clock::time_point t1 = Clock::now();
    const double c1 = ProcessCpuSeconds();
    const double own1 = ThreadCpuSeconds();
    fast();
    const Clock::time_point t2 = Clock::now();
    const double c2 = ProcessCpuSeconds();
    const double own2 = ThreadCpuSeconds();
    referenceTotal += Seconds(t0, t1);
    fastTotal += Seconds(t1, t2);
    referenceCpu += c1 - c0;
    fastCpu += c2 - c1;
    callerCpu += own2 - own1;
    state.SetIterationTime(Seconds(t1, t2));
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["ref_us"] = referenceTotal / n * 1e6;
  state.counters["fast_us"] = fastTotal / n * 1e6;
  state.counters["speedup"] = fastTotal > 0 ? referenceTotal / fastTotal : 0;
  state.counters["ref_cpu_us"] = referenceCpu / n * 1e6;
  state.counters["fast_cpu_us"] = fastCpu / n * 1e6;
  state.counters["work_ratio"] = fastCpu > 0 ? referenceCpu / fastCpu : 0;
  state.counters["caller_cpu_us"] = callerCpu / n * 1e6;
}

void BM_Snowflake(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  SpriteRig reference(side), fast(side);
  SideBySide(state, [&] { SnowflakeReference(reference.f); }, [&] { Snowflake(fast.f); });
  benchmark::DoNotOptimize(fast.f.PlaneA(side / 2, side / 3));
}

void BM_SnowflakeMono(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  SpriteRig reference(side), fast(side);
  SideBySide(state, [&] { SnowflakeMonoReference(reference.f); }, [&] { SnowflakeMono(fast.f); });
  benchmark::DoNotOptimize(fast.f.PlaneA(side / 2, side / 3));
}

// The fast renderer on the caller's thread alone, for the share the
// symmetry and the leaner arithmetic give without threads.
void BM_SnowflakeOneThread(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  SpriteRig reference(side), fast(side);
  SideBySide(state, [&] { SnowflakeReference(reference.f); }, [&] { SnowflakeThreads(fast.f, 1); });
}

// The sprite bitmap rebuild alone: one SetPixel per pixel against the ARGB
// buffer handed over in one SetPixels.
void BM_FlakeBitmapRebuild(benchmark::State& state) {
  SpriteRig rig(static_cast<int>(state.range(0)));
  Snowflake(rig.f);
  SideBySide(state, [&] { RebuildFlakeBitmapPerPixel(rig.f); }, [&] { RebuildFlakeBitmap(rig.f); });
}

// Draw in phases 1 to 4: the composite alone onto the in-memory screen.
void BM_FlakeDrawOnly(benchmark::State& state) {
  SpriteRig rig(static_cast<int>(state.range(0)));
  Snowflake(rig.f);
  rig.f.Phase = 1;
  for (auto _ : state) Draw(rig.f);
}

#define OLLINDRA_SIDES ->Arg(34)->Arg(68)->Arg(160)->Arg(200)->Arg(384)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Snowflake) OLLINDRA_SIDES->UseManualTime();
BENCHMARK(BM_SnowflakeMono) OLLINDRA_SIDES->UseManualTime();
BENCHMARK(BM_SnowflakeOneThread) OLLINDRA_SIDES->UseManualTime();
BENCHMARK(BM_FlakeBitmapRebuild) OLLINDRA_SIDES->UseManualTime();
BENCHMARK(BM_FlakeDrawOnly) OLLINDRA_SIDES;

// --- The frame tick on a whole screen ----------------------------------------

// Args: screen width, height, Size, Color_s, and 0 for the phase-0 tick (a
// fresh render, the bitmap rebuild and a draw) or 1 for the ticks of phases
// 1 to 4 (a draw each). Only the ticks of the asked kind are timed.
void BM_Tick(benchmark::State& state) {
  TickRig rig(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
              static_cast<int>(state.range(3)));
  const bool phaseZero = state.range(4) == 0;
  double cpu = 0;
  for (auto _ : state) {
    TickUntil(rig, phaseZero);
    const double c0 = ProcessCpuSeconds();
    const Clock::time_point t0 = Clock::now();
    FrameTick(rig.f, rig.host);
    state.SetIterationTime(Seconds(t0, Clock::now()));
    cpu += ProcessCpuSeconds() - c0;
  }
  state.counters["FlakeSize"] = rig.f.FlakeSize;
  // The work of the timed ticks, all threads together.
  state.counters["cpu_us"] = cpu / static_cast<double>(state.iterations()) * 1e6;
}

// The work of a phase-0 tick of pattern 1 side by side: fresh parameters,
// the render, the bitmap rebuild and the draw at the cursor's cell, by the
// straightforward path (reference render, one pixel write at a time) and by
// the one the saver runs (fast render, bulk rebuild). Args: screen width,
// height, Size, Color_s.
void BM_PhaseZeroSideBySide(benchmark::State& state) {
  const auto rig = [&state] {
    return std::make_unique<TickRig>(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                     static_cast<int>(state.range(2)), static_cast<int>(state.range(3)));
  };
  const auto reference = rig();
  const auto fast = rig();
  SideBySide(
      state,
      [&] {
        SnowField& f = reference->f;
        f.ParamA = f.Rng.Fraction(20000);
        f.ParamB = f.Rng.Fraction(25000);
        f.ParamC = f.Rng.Fraction(30000);
        SnowflakeReference(f);
        f.Occupied(f.CurRow, f.CurCol) = 1;
        RebuildFlakeBitmapPerPixel(f);
        f.DisplayGraphics->DrawImage(f.FlakeBitmap.get(), f.TargetX(f.CurRow, f.CurCol), f.TargetY(f.CurRow, f.CurCol),
                                    f.CellSize, f.FlakeSize);
      },
      [&] {
        SnowField& f = fast->f;
        FreshDraw(f, 20000, 25000, 30000);
        f.Phase = 0;
        Draw(f);
      });
  state.counters["FlakeSize"] = fast->f.FlakeSize;
}

// The saver's tick over equal monitors side by side: every field steps, and
// the saver keeps their phase-0 ticks apart. Args: monitors, monitor width,
// height, Size, Color_s, and which ticks are timed: 0 those in which the
// primary's field makes its phase-0 tick (a render, the rebuild, a draw;
// the other field draws), 1 those in which the second field does, 2 those
// of draws alone.
void BM_MonitorsTick(benchmark::State& state) {
  MonitorsTickRig rig(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                      static_cast<int>(state.range(2)), static_cast<int>(state.range(3)),
                      static_cast<int>(state.range(4)));
  const auto which = static_cast<MonitorsTickRig::PhaseZero>(state.range(5));
  double cpu = 0;
  for (auto _ : state) {
    TickUntil(rig, which);
    const double c0 = ProcessCpuSeconds();
    const Clock::time_point t0 = Clock::now();
    rig.Tick();
    state.SetIterationTime(Seconds(t0, Clock::now()));
    cpu += ProcessCpuSeconds() - c0;
  }
  state.counters["FlakeSize"] = rig.Field().FlakeSize;
  state.counters["cpu_us"] = cpu / static_cast<double>(state.iterations()) * 1e6;
}

BENCHMARK(BM_MonitorsTick)
    ->ArgNames({"monitors", "w", "h", "size", "scheme", "ticks"})
    ->Args({1, 1920, 1080, 2, 0, 0})
    ->Args({2, 1920, 1080, 2, 0, 0})
    ->Args({2, 1920, 1080, 2, 0, 1})
    ->Args({2, 1920, 1080, 2, 0, 2})
    ->Args({1, 3840, 2160, 20, 0, 0})
    ->Args({2, 3840, 2160, 20, 0, 0})
    ->Args({2, 3840, 2160, 20, 0, 1})
    ->Args({2, 3840, 2160, 20, 1, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_PhaseZeroSideBySide)
    ->ArgNames({"w", "h", "size", "scheme"})
    ->Args({1920, 1080, 2, 0})
    ->Args({1920, 1080, 2, 1})
    ->Args({3840, 2160, 20, 0})
    ->Args({3840, 2160, 20, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_Tick)
    ->ArgNames({"w", "h", "size", "scheme", "phase"})
    ->Args({1920, 1080, 2, 0, 0})
    ->Args({1920, 1080, 2, 1, 0})
    ->Args({1920, 1080, 2, 1, 1})
    ->Args({1920, 1080, 2, 10, 0})
    ->Args({3840, 2160, 20, 0, 0})
    ->Args({3840, 2160, 20, 1, 0})
    ->Args({3840, 2160, 20, 1, 1})
    ->Args({3840, 2160, 20, 10, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ollindra
