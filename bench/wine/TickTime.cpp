// The engine's costs as the Windows build has them: its own compiler, math
// library and threads, on the same in-memory screen as the native
// benchmarks (no GDI+, no window). Prints the flake render by the reference
// and the fast path side by side, and the phase-0 and phase 1-4 ticks of
// pattern 1 at the screens, sizes and schemes the native tick benchmark
// times. Run under Wine, the arithmetic is the machine's own: only the clock
// and the threads go through Wine.
//   usage: ollindra-tick-time.exe [SECONDS_PER_CASE]   (default 1)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/FastSnowflake.h"
#include "engine/Snowflake.h"
#include "tests/Rigs.h"

namespace {

using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  const auto value = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
  };
  return value(kernel) + value(user);
}

struct Figure {
  double meanMs = 0, bestMs = 0, cpuMs = 0;
  int runs = 0;
};

// Calls prepare() then times once(), until `seconds` of timed calls and at
// least `minRuns` of them.
template <class Prepare, class Once>
Figure Time(double seconds, int minRuns, Prepare prepare, Once once) {
  Figure fig;
  double total = 0, cpu = 0, best = 1e30;
  while (fig.runs < minRuns || total < seconds) {
    prepare();
    const double c0 = ProcessCpuSeconds();
    const Clock::time_point t0 = Clock::now();
    once();
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    cpu += ProcessCpuSeconds() - c0;
    total += wall;
    best = std::min(best, wall);
    ++fig.runs;
  }
  fig.meanMs = total / fig.runs * 1e3;
  fig.bestMs = best * 1e3;
  fig.cpuMs = cpu / fig.runs * 1e3;
  return fig;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
  if (!(seconds > 0)) return 2;
  using namespace ollindra;
  using testing::SpriteRig;
  using testing::TickRig;
  using testing::TickUntil;

  std::printf("flake render (scheme 1), mean of each: reference, fast, speedup\n");
  for (const int side : {68, 160, 384}) {
    SpriteRig reference(side), fast(side);
    const Figure ref = Time(seconds, 5, [] {}, [&] { SnowflakeReference(reference.f); });
    const Figure fst = Time(seconds, 5, [] {}, [&] { Snowflake(fast.f); });
    std::printf("  F=%-4d %9.3f ms %9.3f ms %6.2fx\n", side, ref.meanMs, fst.meanMs, ref.meanMs / fst.meanMs);
    std::fflush(stdout);
  }

  struct Case {
    int width, height, size, scheme;
  };
  const Case cases[] = {{1920, 1080, 2, 0},   {1920, 1080, 2, 1},   {1920, 1080, 2, 10},
                        {3840, 2160, 20, 0}, {3840, 2160, 20, 1}, {3840, 2160, 20, 10}};
  std::printf("tick of pattern 1: phase 0 mean (best, CPU of all threads), phases 1-4 mean\n");
  for (const Case& c : cases) {
    TickRig rig(c.width, c.height, c.size, c.scheme);
    const Figure zero = Time(seconds, 20, [&] { TickUntil(rig, true); }, [&] { FrameTick(rig.f, rig.host); });
    const Figure draw = Time(seconds / 4, 20, [&] { TickUntil(rig, false); }, [&] { FrameTick(rig.f, rig.host); });
    std::printf("  %dx%d Size %-2d scheme %-2d F=%-3d %8.3f ms (best %8.3f, CPU %8.3f)  %7.3f ms  [%d ticks]\n",
                c.width, c.height, c.size, c.scheme, static_cast<int>(rig.f.FlakeSize), zero.meanMs, zero.bestMs,
                zero.cpuMs, draw.meanMs, zero.runs);
    std::fflush(stdout);
  }
  return 0;
}
