// The fast flake renderers, Snowflake and SnowflakeMono: the same planes,
// Radius and Shade as the straightforward renderers (Snowflake.cpp), to the
// last bit, for a fraction of the work.
//
// The sprite is mirror-symmetric: a pixel's values depend on its
// coordinates u and v only through u x u, v x v and |v|. Pixels whose |u| and
// |v| have the same bits therefore share every value, and each such class is
// computed once and copied. The classes are keyed on the bits themselves,
// not on the geometry: below F / 4 the subtraction in 2x / F - 1 is not exact
// and rounds in the last bit, so x and F - x often do not mirror exactly
// (about half the columns at F = 384), and such a column or row is computed
// on its own, exactly as the straightforward renderer computes it.
//
// The rest is leaving out what no one reads (the logarithms IterL[1..4]
// that the colour scheme does not use, the per-pixel colour of the schemes
// that have one colour for the whole sprite), rounding by llrint instead of
// nearbyint and a cast (the same value without saving the floating-point
// environment or switching the x87 rounding mode), tables for boost and
// damp, and sharing the columns among the machine's cores on large sprites.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/FlakeCore.h"
#include "engine/Snowflake.h"
#include "engine/WorkerPool.h"

namespace ollindra {

// The lasting state of the fast renderers: made once per field, on its first
// render; the worker threads when a sprite first needs them.
class FlakeRenderer {
 public:
  FlakeRenderer() : coord(kMaxFlakeSize + 1), rep(kMaxFlakeSize + 1), first(kMaxFlakeSize + 1) {
    for (int c = 0; c <= 255; ++c) {
      boost[c] = Boost(c);
      damp[c] = Damp(c);
    }
    const unsigned cores = std::thread::hardware_concurrency();
    machineThreads = static_cast<int>(std::clamp(cores, 1u, 8u));
  }

  // The caller and `threads` - 1 workers, started the first time that many
  // are asked for (once, not per call; a system that refuses some threads is
  // not asked again).
  WorkerPool& Pool(int threads) {
    if (!pool || threads > poolAsked) {
      pool.reset();
      pool = std::make_unique<WorkerPool>(threads - 1);
      poolAsked = threads;
    }
    return *pool;
  }

  std::vector<long double> coord;  // 2i / F - 1 for index i
  std::vector<int> rep;            // the first index whose |coord| has the same bits
  std::vector<int> first;          // the indices that are their own rep, ascending
  std::array<std::int32_t, 256> boost{}, damp{};
  int machineThreads = 1;
  std::unique_ptr<WorkerPool> pool;
  int poolAsked = 0;
};

namespace {

// Below this side the two threads' hand-over costs more than half the work.
constexpr int kParallelMinSide = 48;

struct RenderJob {
  SnowField* f = nullptr;
  const FlakeRenderer* renderer = nullptr;
  int F = 0;
  bool mono = false;
  bool colour = false;        // the scheme writes a colour (0..10)
  bool oneColour = false;     // the scheme gives every pixel `fixed` (0, 3)
  Rgb fixed;
  int scheme = 0;
  int opacity = 0;            // 10 x Transparent
  long double c = 0, half = 0;  // ParamC, (ParamA + ParamB) / 2
  long double P = 0, Q = 0;     // cursor angles of schemes 9 and 10
  void (*row)(const RenderJob&, int) = nullptr;
  std::atomic<int> next{0};   // the next entry of renderer->first to take
  int rows = 0;               // entries in renderer->first
};

// One plane row of each kind, for copying between pixels.
struct RowView {
  long double* radius;
  long double* shade;
  std::int32_t *a, *r, *g, *b;

  RowView(SnowField& f, int x, bool colour)
      : radius(f.Radius.Row(x)),
        shade(f.Shade.Row(x)),
        a(f.PlaneA.Row(x)),
        r(colour ? f.PlaneR.Row(x) : nullptr),
        g(colour ? f.PlaneG.Row(x) : nullptr),
        b(colour ? f.PlaneB.Row(x) : nullptr) {}
};

// What the straightforward renderer would write at `to` when it computes the
// same values as at `from`: Radius always; inside the disc Shade, alpha and
// (for a known scheme) the colour; outside alpha 0, Shade and colour kept.
inline void CopyPixel(const RowView& src, int from, const RowView& dst, int to) {
  const long double radius = src.radius[from];
  dst.radius[to] = radius;
  if (!(radius <= 1)) {
    dst.a[to] = 0;
    return;
  }
  dst.shade[to] = src.shade[from];
  dst.a[to] = src.a[from];
  if (dst.r) {
    dst.r[to] = src.r[from];
    dst.g[to] = src.g[from];
    dst.b[to] = src.b[from];
  }
}

// Column x (a first index): every pixel whose |v| is first computed, the
// others copied within the column; then the mirrored column F - x when its
// |u| has the same bits.
template <unsigned Logs>
void RenderColumn(const RenderJob& job, int x) {
  SnowField& f = *job.f;
  const FlakeRenderer& R = *job.renderer;
  const int F = job.F;
  const long double u = R.coord[x];
  const RowView out(f, x, job.colour);
  long double X[6], Y[6], L[6];
  auto boost = [&R](std::int32_t c) { return c >= 0 && c <= 255 ? R.boost[c] : Boost(c); };
  auto damp = [&R](std::int32_t c) { return c >= 0 && c <= 255 ? R.damp[c] : Damp(c); };

  for (int y = 0; y <= F; ++y) {
    const int ry = R.rep[y];
    if (ry != y) {
      CopyPixel(out, ry, out, y);
      continue;
    }
    const flake::PixelResult p = flake::IteratePixel<Logs>(u, R.coord[y], job.c, job.half, X, Y, L);
    out.radius[y] = p.r;
    if (!p.inside) {
      out.a[y] = 0;
      continue;
    }
    out.shade[y] = p.s;
    if (job.mono) {
      out.a[y] = flake::RoundNear(255 * p.s);
      continue;
    }
    out.a[y] = flake::RoundNear(job.opacity * p.s);
    if (!job.colour) continue;  // an unknown scheme keeps the planes' colour
    const Rgb c = job.oneColour ? job.fixed
                                : flake::EmphasiseWith(
                                      flake::PixelColour<flake::RoundNear>(job.scheme, X, Y, L, job.P, job.Q),
                                      boost, damp);
    out.r[y] = c.r;
    out.g[y] = c.g;
    out.b[y] = c.b;
  }

  const int mirror = F - x;
  if (mirror != x && R.rep[mirror] == x) {
    const RowView to(f, mirror, job.colour);
    for (int y = 0; y <= F; ++y) CopyPixel(out, y, to, y);
  }
}

void RunColumns(void* context, int /*participant*/) {
  RenderJob& job = *static_cast<RenderJob*>(context);
  const std::vector<int>& first = job.renderer->first;
  for (;;) {
    const int i = job.next.fetch_add(1, std::memory_order_relaxed);
    if (i >= job.rows) return;
    job.row(job, first[i]);
  }
}

void (*ColumnRenderer(unsigned logs))(const RenderJob&, int) {
  switch (logs) {
    case 0: return RenderColumn<0>;
    case flake::kL1: return RenderColumn<flake::kL1>;
    case flake::kL1 | flake::kL2: return RenderColumn<flake::kL1 | flake::kL2>;
    default: return RenderColumn<flake::kAllL>;
  }
}

// The sprite coordinates of 0..F and, for each, the first index whose
// absolute value has the same bits. |2x / F - 1| only ever matches at the
// mirror index F - x, where it matches unless one of the two divisions
// rounded differently; the comparison is on values, which for these finite
// extended numbers is a comparison of their bits.
void IndexClasses(FlakeRenderer& R, int F) {
  R.first.clear();
  for (int i = 0; i <= F; ++i) {
    R.coord[i] = flake::SpriteCoord(i, F);
    const int mirror = F - i;
    R.rep[i] = mirror < i && std::fabs(R.coord[mirror]) == std::fabs(R.coord[i]) ? mirror : i;
    if (R.rep[i] == i) R.first.push_back(i);
  }
}

FlakeRenderer& RendererOf(SnowField& f) {
  // One allocation for the life of the field.
  if (!f.Renderer) f.Renderer = std::make_shared<FlakeRenderer>();
  return *f.Renderer;
}

void Render(SnowField& f, bool mono, int threads) {
  if (!PrepareFlakePlanes(f)) return;
  FlakeRenderer& R = RendererOf(f);
  const int F = f.FlakeSize;
  IndexClasses(R, F);

  RenderJob job;
  job.f = &f;
  job.renderer = &R;
  job.F = F;
  job.mono = mono;
  job.c = f.ParamC;
  job.half = (f.ParamA + f.ParamB) / 2;
  job.rows = static_cast<int>(R.first.size());
  unsigned logs = 0;
  if (!mono) {
    job.scheme = f.Color_s;
    job.opacity = 10 * static_cast<int>(f.Transparent);
    job.colour = f.Color_s <= 10;
    if (f.Color_s == 0 || f.Color_s == 3) {
      // One colour for the whole sprite, emphasised once.
      job.oneColour = true;
      const Rgb scheme = f.Color_s == 0 ? Rgb{255, 255, 255} : flake::CursorColour<RoundEven>(f.CurCol, f.CurRow);
      job.fixed = Emphasise(scheme);
    } else if (job.colour) {
      logs = flake::LogsOfScheme(f.Color_s);
      if (f.Color_s >= 9) flake::CursorAngles(f.CurCol, f.CurRow, f.GridRows, &job.P, &job.Q);
    }
  }
  job.row = ColumnRenderer(logs);

  if (threads > 1)
    R.Pool(threads).Run(RunColumns, &job);
  else
    RunColumns(&job, 0);

  // The scratch arrays end as the straightforward renderer leaves them: the
  // values of the last inside pixel in loop order (x outer, y inner),
  // computed once more in full.
  for (int x = F; x >= 0; --x) {
    const long double* radius = f.Radius.Row(x);
    for (int y = F; y >= 0; --y) {
      if (radius[y] <= 1) {
        IterateFlakePixel(f, x, y, F);
        return;
      }
    }
  }
}

int ThreadsFor(SnowField& f) {
  if (f.FlakeSize < kParallelMinSide) return 1;
  return RendererOf(f).machineThreads;
}

}  // namespace

void Snowflake(SnowField& f) { Render(f, false, ThreadsFor(f)); }

void SnowflakeMono(SnowField& f) { Render(f, true, ThreadsFor(f)); }

void SnowflakeThreads(SnowField& f, int threads) { Render(f, false, std::max(threads, 1)); }

void SnowflakeMonoThreads(SnowField& f, int threads) { Render(f, true, std::max(threads, 1)); }

}  // namespace ollindra
