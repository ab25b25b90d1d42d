// The fast flake renderers, Snowflake and SnowflakeMono: the planes of the
// straightforward renderers (Snowflake.cpp) for a fraction of the work.
//
// The sprite is mirror-symmetric: a pixel's values depend on its
// coordinates u and v only through u x u, v x v and |v|, and x and F - x
// (y and F - y) lie at mirrored coordinates. So one quadrant is computed and
// mirrored into the other three. Where |u| and |-u'| have the same bits the
// mirror copies every value, to the last bit. Below F / 4 the subtraction in
// 2x / F - 1 is not exact and may round in the last bit, so x and F - x do
// not always mirror exactly (about half the columns at F = 384). Such a
// pixel gets its own Radius and takes its mirror image's shade, alpha and
// colour: its own iteration would differ from that one only in the last
// bits, Shade by an ulp or so, and no alpha or colour byte has been found to
// differ (every side 1 to 69 and every seventh to 378, every scheme and the
// monochrome variant, ordinary and far-out parameters: 131 million pixels).
//
// The rest is leaving out what no one reads (the logarithms IterL[1..4]
// that the colour scheme does not use, the per-pixel colour of the schemes
// that have one colour for the whole sprite), rounding by llrint instead of
// nearbyint and a cast (the same value without saving the floating-point
// environment or switching the x87 rounding mode), tables for boost and
// damp, and sharing the columns among the machine's cores on large sprites
// (ColumnSharing.h): the caller writes its columns straight into the planes,
// a worker into a buffer column of its own that the caller copies across.
// The caller writes the mirrored columns.
#include "engine/FastSnowflake.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "engine/ColumnSharing.h"
#include "engine/FlakeCore.h"
#include "engine/Snowflake.h"

namespace ollindra {

namespace {

// Where a column's values go: one plane row of each kind, or a worker's
// buffer column. Colour arrays are null when the scheme writes no colour.
struct RowView {
  long double* radius;
  long double* shade;
  std::int32_t *a, *r, *g, *b;
};

struct RenderJob {
  SnowField* f = nullptr;
  FlakeRenderer* renderer = nullptr;
  int F = 0;
  bool mono = false;
  bool colour = false;        // the scheme writes a colour (0..10)
  bool oneColour = false;     // the scheme gives every pixel `fixed` (0, 3)
  Rgb fixed;
  int scheme = 0;
  int opacity = 0;            // 10 x Transparent
  long double c = 0, half = 0;  // ParamC, (ParamA + ParamB) / 2
  long double P = 0, Q = 0;     // cursor angles of schemes 9 and 10
  void (*column)(const RenderJob&, int, const RowView&) = nullptr;
  int columns = 0;            // entries in renderer->first
};

}  // namespace

// The lasting state of the fast renderers: made once per field, on its first
// render; the worker threads when a sprite first needs them. Column i of a
// shared job is the column first[i].
class FlakeRenderer final : public ColumnWork {
 public:
  FlakeRenderer()
      : coord(kMaxFlakeSize + 1), rep(kMaxFlakeSize + 1), exact(kMaxFlakeSize + 1), first(kMaxFlakeSize + 1) {
    for (int c = 0; c <= 255; ++c) {
      boost[c] = Boost(c);
      damp[c] = Damp(c);
    }
    const unsigned cores = std::thread::hardware_concurrency();
    machineThreads = static_cast<int>(std::clamp(cores, 1u, 8u));
  }
  // The threads go first: one may still be finishing a dropped column.
  ~FlakeRenderer() override { sharing.reset(); }
  FlakeRenderer(const FlakeRenderer&) = delete;
  FlakeRenderer& operator=(const FlakeRenderer&) = delete;

  // --- ColumnWork ---------------------------------------------------------------
  void ComputeInPlace(int i) override;
  void ComputeAside(int i) override;
  void PlaceAside(int i) override;

  // Room in the workers' buffers for `columns` columns of side F; grown
  // when a larger sprite first needs it, never per call at the same size.
  void SizeBuffers(int columns, int F) {
    const std::size_t need = static_cast<std::size_t>(columns) * static_cast<std::size_t>(F + 1);
    if (bufRadius.size() >= need) return;
    bufRadius.resize(need);
    bufShade.resize(need);
    for (auto* b : {&bufA, &bufR, &bufG, &bufB}) b->resize(need);
  }

  RowView Buffer(int i, int F, bool colour) {
    const std::size_t at = static_cast<std::size_t>(i) * static_cast<std::size_t>(F + 1);
    return {bufRadius.data() + at, bufShade.data() + at, bufA.data() + at,
            colour ? bufR.data() + at : nullptr, colour ? bufG.data() + at : nullptr,
            colour ? bufB.data() + at : nullptr};
  }

  std::vector<long double> coord;  // 2i / F - 1 for index i
  std::vector<int> rep;            // the mirror index F - i below i, else i
  std::vector<char> exact;         // |coord| of i and of rep[i] have the same bits
  std::vector<int> first;          // the indices that are their own rep, ascending
  std::array<std::int32_t, 256> boost{}, damp{};
  int machineThreads = 1;

  // The job in hand. It lives here rather than on the caller's stack
  // because a worker may still be inside the job after the render has
  // returned; the next render waits for it before touching anything here.
  RenderJob job;

  // The workers' results, column i of `first` at entries i (F + 1) ...
  std::vector<long double> bufRadius, bufShade;
  std::vector<std::int32_t> bufA, bufR, bufG, bufB;

  std::unique_ptr<ColumnSharing> sharing = std::make_unique<ColumnSharing>(kMaxFlakeSize + 1);
};

namespace {

// Sprites below this side stay on the caller's thread: one core renders them
// in well under a millisecond, where waking a thread and collecting its
// columns would take a fair share of the gain (and the preview's small
// sprites need no threads at all).
constexpr int kParallelMinSide = 48;

RowView PlaneRow(SnowField& f, int x, bool colour) {
  return {f.Radius.Row(x), f.Shade.Row(x), f.PlaneA.Row(x), colour ? f.PlaneR.Row(x) : nullptr,
          colour ? f.PlaneG.Row(x) : nullptr, colour ? f.PlaneB.Row(x) : nullptr};
}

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

// Pixel y of `out` at (u, v), computed in full.
template <unsigned Logs>
inline void ComputePixel(const RenderJob& job, long double u, long double v, const RowView& out, int y) {
  const FlakeRenderer& R = *job.renderer;
  long double X[6], Y[6], L[6];
  const flake::PixelResult p = flake::IteratePixel<Logs>(u, v, job.c, job.half, X, Y, L);
  out.radius[y] = p.r;
  if (!p.inside) {
    out.a[y] = 0;
    return;
  }
  out.shade[y] = p.s;
  if (job.mono) {
    out.a[y] = flake::RoundNear(255 * p.s);
    return;
  }
  out.a[y] = flake::RoundNear(job.opacity * p.s);
  if (!job.colour) return;  // an unknown scheme keeps the planes' colour
  auto boost = [&R](std::int32_t c) { return c >= 0 && c <= 255 ? R.boost[c] : Boost(c); };
  auto damp = [&R](std::int32_t c) { return c >= 0 && c <= 255 ? R.damp[c] : Damp(c); };
  const Rgb c = job.oneColour ? job.fixed
                              : flake::EmphasiseWith(
                                    flake::PixelColour<flake::RoundNear>(job.scheme, X, Y, L, job.P, job.Q),
                                    boost, damp);
  out.r[y] = c.r;
  out.g[y] = c.g;
  out.b[y] = c.b;
}

// Pixel `to` of `dst` at (u, v) from its mirror image `from` of `src`: a
// copy when the two mirror exactly, else a copy with the pixel's own radius.
// The two always lie on the same side of the unit circle: u x u + v x v is
// a whole number over F x F, so it is 1 or at least 1 / F^2 away from it,
// far more than the last bits in which the two coordinates differ.
inline void MirrorPixel(bool exact, const RowView& src, int from, long double u, long double v, const RowView& dst,
                        int to) {
  CopyPixel(src, from, dst, to);
  if (!exact) dst.radius[to] = flake::PixelRadius(u, v);
}

// Column x (a first index) into `out`: the upper half computed, the lower
// half mirrored within the column.
template <unsigned Logs>
void RenderColumn(const RenderJob& job, int x, const RowView& out) {
  const FlakeRenderer& R = *job.renderer;
  const long double u = R.coord[x];
  for (int y = 0; y <= job.F; ++y) {
    const int ry = R.rep[y];
    if (ry != y)
      MirrorPixel(R.exact[y] != 0, out, ry, u, R.coord[y], out, y);
    else
      ComputePixel<Logs>(job, u, R.coord[y], out, y);
  }
}

// Column F - x into `to` from column x in `own`.
void MirrorColumn(const RenderJob& job, int x, const RowView& own, const RowView& to) {
  const FlakeRenderer& R = *job.renderer;
  const int mirror = job.F - x;
  const bool exact = R.exact[mirror] != 0;
  const long double u = R.coord[mirror];
  for (int y = 0; y <= job.F; ++y) MirrorPixel(exact, own, y, u, R.coord[y], to, y);
}

// Plane column x from `values` (x's own plane row, or a buffer column),
// and the mirrored column F - x.
void PlaceColumn(const RenderJob& job, int x, const RowView& values) {
  SnowField& f = *job.f;
  const RowView own = PlaneRow(f, x, job.colour);
  if (values.radius != own.radius)
    for (int y = 0; y <= job.F; ++y) CopyPixel(values, y, own, y);
  const int mirror = job.F - x;
  if (mirror != x) MirrorColumn(job, x, own, PlaneRow(f, mirror, job.colour));
}

void ComputeIntoPlanes(const RenderJob& job, int x) {
  const RowView own = PlaneRow(*job.f, x, job.colour);
  job.column(job, x, own);
  PlaceColumn(job, x, own);
}

void (*ColumnRenderer(unsigned logs))(const RenderJob&, int, const RowView&) {
  switch (logs) {
    case 0: return RenderColumn<0>;
    case flake::kL1: return RenderColumn<flake::kL1>;
    case flake::kL1 | flake::kL2: return RenderColumn<flake::kL1 | flake::kL2>;
    default: return RenderColumn<flake::kAllL>;
  }
}

// The sprite coordinates of 0..F and, for each, its mirror index below it
// (or itself), and whether the two coordinates mirror to the last bit.
void IndexClasses(FlakeRenderer& R, int F) {
  R.first.clear();
  for (int i = 0; i <= F; ++i) {
    R.coord[i] = flake::SpriteCoord(i, F);
    R.rep[i] = F - i < i ? F - i : i;
    R.exact[i] = R.rep[i] == i || flake::MirrorsExactly(i, F);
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
  // A worker may still be finishing a column of the last render that the
  // caller took over; it must be out before the tables change.
  R.sharing->Quiesce();
  const int F = f.FlakeSize;
  IndexClasses(R, F);

  RenderJob& job = R.job;
  job = {};
  job.f = &f;
  job.renderer = &R;
  job.F = F;
  job.mono = mono;
  job.c = f.ParamC;
  job.half = (f.ParamA + f.ParamB) / 2;
  job.columns = static_cast<int>(R.first.size());
  unsigned logs = 0;
  if (!mono) {
    job.scheme = f.Settings->Color_s;
    job.opacity = 10 * static_cast<int>(f.Settings->Transparent);
    job.colour = f.Settings->Color_s <= 10;
    if (f.Settings->Color_s == 0 || f.Settings->Color_s == 3) {
      // One colour for the whole sprite, emphasised once.
      job.oneColour = true;
      const Rgb scheme = f.Settings->Color_s == 0 ? Rgb{255, 255, 255} : flake::CursorColour<RoundEven>(f.CurCol, f.CurRow);
      job.fixed = Emphasise(scheme);
    } else if (job.colour) {
      logs = flake::LogsOfScheme(f.Settings->Color_s);
      if (f.Settings->Color_s >= 9) flake::CursorAngles(f.CurCol, f.CurRow, f.GridRows, &job.P, &job.Q);
    }
  }
  job.column = ColumnRenderer(logs);

  if (threads > 1) R.SizeBuffers(job.columns, F);
  R.sharing->Run(R, job.columns, threads);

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

void FlakeRenderer::ComputeInPlace(int i) { ComputeIntoPlanes(job, first[i]); }

void FlakeRenderer::ComputeAside(int i) { job.column(job, first[i], Buffer(i, job.F, job.colour)); }

void FlakeRenderer::PlaceAside(int i) { PlaceColumn(job, first[i], Buffer(i, job.F, job.colour)); }

void Snowflake(SnowField& f) { Render(f, false, ThreadsFor(f)); }

void SnowflakeMono(SnowField& f) { Render(f, true, ThreadsFor(f)); }

void SnowflakeThreads(SnowField& f, int threads) { Render(f, false, std::max(threads, 1)); }

void SnowflakeMonoThreads(SnowField& f, int threads) { Render(f, true, std::max(threads, 1)); }

}  // namespace ollindra
