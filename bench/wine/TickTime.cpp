// The engine's costs as the Windows build has them: its own compiler, math
// library and threads, on the same in-memory screen as the native
// benchmarks (no GDI+, no window). Prints the flake render by the reference
// and the fast path side by side, the phase-0 and phase 1-4 ticks of
// pattern 1 at the screens, sizes and schemes the native tick benchmark
// times, and the saver's own tick over one and two such monitors side by
// side (every monitor's field stepped, its renders sharing one set of
// worker threads). Run under Wine, the arithmetic is the machine's own:
// only the clock and the threads go through Wine.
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
  using testing::MonitorsTickRig;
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

  struct MonitorsCase {
    int monitors, width, height, size, scheme;
  };
  const MonitorsCase monitorCases[] = {{1, 1920, 1080, 2, 0},  {2, 1920, 1080, 2, 0},  {1, 3840, 2160, 20, 0},
                                       {2, 3840, 2160, 20, 0}, {2, 3840, 2160, 20, 1}, {2, 3840, 2160, 20, 10}};
  // The saver keeps the fields' phase-0 ticks apart, so a tick carries the
  // phase-0 work of one field: the primary's, or the second's.
  std::printf("saver tick over monitors side by side, pattern 1, mean (best, CPU of all threads): the tick of the\n"
              "primary's phase 0; of the second field's phase 0; of draws alone\n");
  using Which = MonitorsTickRig::PhaseZero;
  for (const MonitorsCase& c : monitorCases) {
    MonitorsTickRig rig(c.monitors, c.width, c.height, c.size, c.scheme);
    const Figure primary = Time(seconds, 20, [&] { TickUntil(rig, Which::Primary); }, [&] { rig.Tick(); });
    Figure second;
    if (c.monitors > 1) second = Time(seconds, 20, [&] { TickUntil(rig, Which::Second); }, [&] { rig.Tick(); });
    const Figure draw = Time(seconds / 4, 20, [&] { TickUntil(rig, Which::None); }, [&] { rig.Tick(); });
    std::printf("  %d x %dx%d Size %-2d scheme %-2d F=%-3d %8.3f ms (best %8.3f, CPU %8.3f)  %8.3f ms (best %8.3f, "
                "CPU %8.3f)  %7.3f ms\n",
                c.monitors, c.width, c.height, c.size, c.scheme, static_cast<int>(rig.Field().FlakeSize),
                primary.meanMs, primary.bestMs, primary.cpuMs, second.meanMs, second.bestMs, second.cpuMs,
                draw.meanMs);
    std::fflush(stdout);
  }
  return 0;
}
