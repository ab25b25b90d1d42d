// Fuzz target: the snow engine and the preview animation over arbitrary
// screens, settings and preview windows.
//
// Input, front to back (fields past the end read as 0; a size is one byte
// below 0xF0, or 0xF0..0xFF followed by two little-endian bytes spread over
// the whole range):
//   screen width 1..16384 (size), screen height 1..16384 (size),
//   Size, Algorithm, Transparent, Color_s, Fast (raw bytes, any value),
//   flags (bit 0 Rands_Algorithm, bit 1 pay for one render of a sprite
//   larger than the budget), seed (4 bytes),
//   ticks 0..4000 (2 bytes), the Size of a later change (byte), ticks after
//   it 0..500 (2 bytes),
//   preview width 0..4096 (size), preview height 0..4096 (size),
//   preview paints 0..80 (byte),
//   a sprite for the renderers' agreement: side 1..160 (byte), threads 1..4
//   (byte), parameter kind (byte: bit 0 raw doubles, else the range the
//   parameters wander in), ParamA, ParamB, ParamC (4 bytes each, or 8 for
//   raw doubles), Transparent, Color_s (bytes), CurCol, CurRow (2 bytes
//   each, signed), GridRows 0..400 (2 bytes),
//   more flags (bit 0 the screen changes its size after the first ticks,
//   bit 1 the platform makes no preview bitmap), the changed screen's width
//   and height 0..16384 (sizes; 0 as a failed measurement reports it),
//   ticks on the changed screen before the change of Size 0..500 (2 bytes).
//
// Each input: UpGeometry, the drawing objects, every one of the thirteen
// layouts (only on grids of up to kAllLayoutsRows rows: a tall screen's
// hundred thousand ring slots make a slow input) and the stored pattern
// number, whatever it is; the start-up's drifts and first sprite, ticks,
// maybe a new screen size under the running pattern (a monitor switched
// while the saver runs) and ticks on it, a change of Size and more ticks,
// then the preview's set-up and paints. Sprite renders are budgeted by pixel
// count so that most inputs stay fast: a huge sprite gets the draws of a few
// ticks (and its first render when flag bit 1 pays for it), a small one
// thousands of ticks. Last, the fast flake renderers must give the
// straightforward ones' planes and scratch to the last bit, for any
// parameters, scheme, opacity, cursor and threads.
#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/FastSnowflake.h"
#include "engine/FlakeCore.h"
#include "engine/FrameTick.h"
#include "engine/Geometry.h"
#include "engine/Patterns.h"
#include "engine/SnowField.h"
#include "engine/Snowflake.h"
#include "fuzz/CheckedScreen.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "preview/PreviewEngine.h"
#include "tests/Rigs.h"

namespace {

using namespace ollindra;
using fuzz::CheckedScreen;
using fuzz::FuzzInput;

// Sprite pixels (generator passes) one input may spend on the saver's
// sprite, and on the preview's.
constexpr long long kSpritePixelBudget = 1 << 16;
constexpr long long kPreviewPixelBudget = 1 << 20;
constexpr int kAllLayoutsRows = 60;

// The engine's part of UpScreen: the next layout. The timer and the wipe
// belong to the saver window and are fuzzed with it elsewhere.
using ollindra::testing::RelayoutHost;

long long SpriteCost(const SnowField& f) {
  const long long side = std::max(f.FlakeSize, 0) + 1;
  return side * side;
}

void CheckGeometry(const SnowField& f, const CheckedScreen& screen) {
  const int cols = std::max(30 - static_cast<int>(f.Settings->Size), 1);
  FUZZ_CHECK(f.GridCols == cols, "GridCols %d for Size %d", f.GridCols, f.Settings->Size);
  FUZZ_CHECK(f.GridRows >= 1 && f.GridRows <= kMaxGridRows, "GridRows %d", f.GridRows);
  // A screen that reports no width is taken as one pixel wide.
  const int width = std::max(screen.Width(), 1);
  FUZZ_CHECK(f.CellSize == std::min(width / cols, kMaxFlakeSize), "CellSize %d on width %d", f.CellSize,
             screen.Width());
  FUZZ_CHECK(f.FlakeSize == f.CellSize, "FlakeSize %d, CellSize %d", f.FlakeSize, f.CellSize);
  // GridRows is H x GridCols / W rounded: within half a row of it unless clamped.
  const long double exact = static_cast<long double>(screen.Height()) * cols / width;
  if (exact >= 1 && exact <= kMaxGridRows)
    FUZZ_CHECK(f.GridRows >= exact - 0.5L && f.GridRows <= exact + 0.5L, "GridRows %d for %Lf", f.GridRows, exact);

  const int rows = f.GridRows + 1;
  const int slots = std::max({f.GridCols, f.GridRows, 6 * (f.GridRows / 2)}) + 1;
  for (const Grid<std::int32_t>* g : {&f.Occupied, &f.TargetX, &f.TargetY})
    FUZZ_CHECK(g->Rows() >= rows && g->Cols() >= slots, "grid %d x %d, needs %d x %d", g->Rows(), g->Cols(), rows,
               slots);
  const int side = f.FlakeSize + 1;
  FUZZ_CHECK(f.PlaneA.Rows() >= side && f.PlaneA.Cols() >= side, "planes %d x %d for sprite %d", f.PlaneA.Rows(),
             f.PlaneA.Cols(), f.FlakeSize);
}

void CheckDrawingObjects(const SnowField& f, const CheckedScreen& screen) {
  FUZZ_CHECK(f.FlakeBitmap && f.DisplayGraphics, "drawing objects missing");
  FUZZ_CHECK(f.FlakeBitmap->Width() == f.CellSize && f.FlakeBitmap->Height() == f.FlakeSize,
             "FlakeBitmap %d x %d, cell %d", f.FlakeBitmap->Width(), f.FlakeBitmap->Height(), f.CellSize);
  // Replaced objects are released: exactly one of each is alive.
  FUZZ_CHECK(screen.LiveBitmaps() == 1 && screen.LiveGraphics() == 1, "%d bitmaps, %d graphics alive",
             screen.LiveBitmaps(), screen.LiveGraphics());
}

// What every re-layout leaves: the cursor and Phase at 0, no cell occupied.
void CheckFreshLayout(const SnowField& f) {
  FUZZ_CHECK(f.Phase == 0 && f.CurCol == 0 && f.CurRow == 0, "phase %d cursor (%d, %d)", f.Phase, f.CurRow,
             f.CurCol);
  for (int r = 0; r <= f.GridRows; ++r)
    for (int c = 0; c <= f.GridCols; ++c) FUZZ_CHECK(f.Occupied(r, c) == 0, "cell (%d, %d) occupied", r, c);
}

void CheckBetweenTicks(const SnowField& f) {
  FUZZ_CHECK(f.Phase >= 0 && f.Phase <= 4, "Phase %d", f.Phase);
  if (f.Pattern <= 12)
    FUZZ_CHECK(f.TargetX.Contains(f.CurRow, f.CurCol) && f.Occupied.Contains(f.CurRow, f.CurCol),
               "cursor (%d, %d) outside the %d x %d grids (pattern %d)", f.CurRow, f.CurCol, f.TargetX.Rows(),
               f.TargetX.Cols(), f.Pattern);
}

// Ticks until `ticks` are done or the sprite budget would run out at the
// next phase-0 tick (the only phase that renders; a completion may render
// twice in one tick).
void RunTicks(SnowField& f, RelayoutHost& host, int ticks, long long& budget) {
  const int rows = f.TargetX.Rows(), cols = f.TargetX.Cols();
  for (int t = 0; t < ticks; ++t) {
    if (f.Phase == 0) {
      if (budget < 2 * SpriteCost(f)) return;
      budget -= SpriteCost(f);
    }
    FrameTick(f, host);
    CheckBetweenTicks(f);
  }
  // Nothing is allocated by a tick: the grids keep their sizes.
  FUZZ_CHECK(f.TargetX.Rows() == rows && f.TargetX.Cols() == cols, "grids resized by a tick");
}

// Everything an input says, read front to back in the order listed at the
// top of this file.
struct EngineInput {
  int width = 1, height = 1;
  std::uint8_t size = 0, pattern = 0, transparent = 0, colour = 0, fast = 0;
  bool rands = false, payForHugeSprite = false;
  std::uint32_t seed = 0;
  int ticks = 0;
  std::uint8_t newSize = 0;
  int ticksAfter = 0;

  int previewWidth = 0, previewHeight = 0, paints = 0;

  int side = 1, threads = 1;
  bool rawParams = false;
  long double a = 0, b = 0, c = 0;
  std::uint8_t flakeTransparent = 0, flakeColour = 0;
  std::int16_t col = 0, row = 0;
  int gridRows = 0;

  bool resize = false, noPreviewBitmap = false;
  int newWidth = 0, newHeight = 0, ticksResized = 0;
};

long double Parameter(FuzzInput& in, bool raw) {
  if (!raw) return -0.05L + static_cast<long double>(in.U32()) / 4294967296.0L * 1.6L;
  std::uint64_t bits = in.U32();
  bits |= static_cast<std::uint64_t>(in.U32()) << 32;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

EngineInput ReadInput(FuzzInput& in) {
  EngineInput e;
  e.width = in.Size(1, 16384);
  e.height = in.Size(1, 16384);
  e.size = in.Byte();
  e.pattern = in.Byte();
  e.transparent = in.Byte();
  e.colour = in.Byte();
  e.fast = in.Byte();
  const std::uint8_t flags = in.Byte();
  e.rands = (flags & 1) != 0;
  e.payForHugeSprite = (flags & 2) != 0;
  e.seed = in.U32();
  e.ticks = in.Range(0, 4000);
  e.newSize = in.Byte();
  e.ticksAfter = in.Range(0, 500);

  e.previewWidth = in.Size(0, 4096);
  e.previewHeight = in.Size(0, 4096);
  e.paints = in.Range(0, 80);

  e.side = in.Range(1, 160);
  e.threads = in.Range(1, 4);
  e.rawParams = in.Bit();
  e.a = Parameter(in, e.rawParams);
  e.b = Parameter(in, e.rawParams);
  e.c = Parameter(in, e.rawParams);
  e.flakeTransparent = in.Byte();
  e.flakeColour = in.Byte();
  e.col = static_cast<std::int16_t>(in.U16());
  e.row = static_cast<std::int16_t>(in.U16());
  e.gridRows = in.Range(0, 400);

  const std::uint8_t more = in.Byte();
  e.resize = (more & 1) != 0;
  e.noPreviewBitmap = (more & 2) != 0;
  e.newWidth = in.Size(0, 16384);
  e.newHeight = in.Size(0, 16384);
  e.ticksResized = in.Range(0, 500);
  return e;
}

void FuzzSaverEngine(const EngineInput& e) {
  CheckedScreen screen(e.width, e.height);
  {
    Settings settings;
    settings.Size = e.size;
    settings.Transparent = e.transparent;
    settings.Color_s = e.colour;
    settings.Fast = e.fast;
    SnowField f;
    f.Settings = &settings;
    f.Rng.Seed(e.seed);

    f.Display = &screen;
    UpGeometry(f);
    CheckGeometry(f, screen);
    CreateDrawingObjects(f);
    CheckDrawingObjects(f, screen);

    // Every layout, the stored number last (it may be none of them).
    for (int k = f.GridRows <= kAllLayoutsRows ? 0 : 13; k <= 13; ++k) {
      settings.Algorithm = static_cast<std::uint8_t>(k == 13 ? e.pattern : k);
      UpAlgorithm(f);
      FUZZ_CHECK(f.Pattern == (k == 13 ? e.pattern : k), "pattern other than Algorithm without Rands_Algorithm");
      CheckFreshLayout(f);
    }
    settings.Rands_Algorithm = e.rands;
    if (e.rands) {
      UpAlgorithm(f);
      FUZZ_CHECK(f.Pattern <= 9, "random pattern %d", f.Pattern);
      CheckFreshLayout(f);
    }

    // The start-up's drifts and parameters, then the first sprite.
    f.DriftA = f.Random(1400) / 100000.0L + 0.004L;
    f.DriftB = f.Random(1200) / 100000.0L + 0.005L;
    f.DriftC = f.Random(1000) / 100000.0L + 0.006L;
    f.ParamA = f.Rng.Fraction(12000);
    f.ParamB = f.Rng.Fraction(14000);
    f.ParamC = f.Rng.Fraction(16000);
    long long budget = std::max(kSpritePixelBudget, e.payForHugeSprite ? SpriteCost(f) : 0);
    if (SpriteCost(f) <= budget) {
      budget -= SpriteCost(f);
      Snowflake(f);
    }

    // A sprite too big for the budget still gets the draws of phases 1..4,
    // as the first position of a pattern does after a completion.
    if (budget < 2 * SpriteCost(f)) f.Phase = 1;
    RelayoutHost host(f);
    RunTicks(f, host, e.ticks, budget);
    CheckDrawingObjects(f, screen);

    // The screen changes size under the running pattern: the geometry stays
    // until the next change of Size, while each new layout measures the new
    // screen.
    if (e.resize) {
      screen.Resize(e.newWidth, e.newHeight);
      RunTicks(f, host, e.ticksResized, budget);
      CheckDrawingObjects(f, screen);
    }

    // A change of Size from the settings window, with the timer stopped.
    settings.Size = e.newSize;
    ChangeSize(f);
    CheckGeometry(f, screen);
    CheckDrawingObjects(f, screen);
    CheckFreshLayout(f);
    if (budget < 2 * SpriteCost(f)) f.Phase = 1;
    RunTicks(f, host, e.ticksAfter, budget);
    CheckDrawingObjects(f, screen);
  }
  FUZZ_CHECK(screen.LiveBitmaps() == 0 && screen.LiveGraphics() == 0, "drawing objects outlive the field");
}

void FuzzPreview(const EngineInput& e) {
  const int width = e.previewWidth;
  const int height = e.previewHeight;

  CheckedScreen window(std::max(width, 1), std::max(height, 1));
  {
    SnowField f;
    PreviewField p;
    f.Rng.Seed(static_cast<std::uint64_t>(e.seed) * 4097 + static_cast<std::uint64_t>(width));
    PreviewSetUp(f, p, width, height, [&window, &e](int w, int h) {
      return e.noPreviewBitmap ? nullptr : window.NewBitmap(w, h, /*strict=*/false);
    });
    FUZZ_CHECK(p.Ready.load(), "set-up not published");
    FUZZ_CHECK(p.PreviewW == width && p.PreviewH == height, "preview %d x %d", p.PreviewW, p.PreviewH);
    FUZZ_CHECK(f.GridCols == kPreviewGridCols, "preview GridCols %d", f.GridCols);
    FUZZ_CHECK(f.CellSize == std::min(width / kPreviewGridCols, kMaxFlakeSize) && f.FlakeSize == f.CellSize,
               "preview cell %d", f.CellSize);
    FUZZ_CHECK(f.GridRows >= 0, "preview GridRows %d", f.GridRows);
    const int rings = std::min(f.GridRows / 2, kPreviewMaxRing);
    FUZZ_CHECK(p.RingLast == (rings + 1) * (3 * rings + 1) - 1 && p.RingLast < kPreviewSlots, "RingLast %d",
               p.RingLast);
    FUZZ_CHECK(p.RingPos == 0 && p.PaintCount == 0, "fresh preview at slot %d, paint %d", p.RingPos, p.PaintCount);
    if (e.noPreviewBitmap)
      FUZZ_CHECK(!p.PreviewBitmap, "a preview bitmap out of nowhere");
    else
      FUZZ_CHECK(p.PreviewBitmap && p.PreviewBitmap->Width() == width && p.PreviewBitmap->Height() == height,
                 "preview bitmap");

    auto graphics = window.NewGraphics();
    const long long flakeCost = SpriteCost(f) + static_cast<long long>(width) * height;
    long long budget = kPreviewPixelBudget;
    for (int i = 0; i < e.paints; ++i) {
      if (p.PaintCount >= 5) {
        if (budget < flakeCost) break;
        budget -= flakeCost;
      }
      const int slot = p.RingPos;
      const bool steps = p.PaintCount >= 5;
      PreviewPaint(f, p, *graphics);
      FUZZ_CHECK(p.PaintCount >= 1 && p.PaintCount <= 5, "PaintCount %d", p.PaintCount);
      FUZZ_CHECK(p.RingPos >= 0 && p.RingPos <= p.RingLast, "RingPos %d of %d", p.RingPos, p.RingLast);
      FUZZ_CHECK(p.RingPos == (steps ? (slot == p.RingLast ? 0 : slot + 1) : slot), "RingPos %d after %d",
                 p.RingPos, slot);
    }
  }
  FUZZ_CHECK(window.LiveBitmaps() == 0 && window.LiveGraphics() == 0, "preview objects alive");
}

bool SameValue(long double a, long double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Fast and straightforward renderers over the same field, side by side.
void FuzzRenderAgreement(const EngineInput& e) {
  Settings settings;
  settings.Transparent = e.flakeTransparent;
  settings.Color_s = e.flakeColour;
  SnowField fast, reference;
  const int side = e.side;
  for (SnowField* f : {&fast, &reference}) {
    f->Settings = &settings;
    f->FlakeSize = f->CellSize = side;
    f->ParamA = e.a;
    f->ParamB = e.b;
    f->ParamC = e.c;
    f->CurCol = e.col;
    f->CurRow = e.row;
    f->GridRows = e.gridRows;
  }

  for (const bool mono : {false, true}) {
    if (mono) {
      SnowflakeMonoThreads(fast, e.threads);
      SnowflakeMonoReference(reference);
    } else {
      SnowflakeThreads(fast, e.threads);
      SnowflakeReference(reference);
    }
    // Each pixel has its own Radius. An inside pixel takes the values of its
    // mirror image in the first quadrant wherever a coordinate differs from
    // its mirror in the last bit (the fast renderer computes that image
    // exactly as the straightforward one does); every other value is the
    // pixel's own.
    // (The colour planes keep what the coloured render, which comes first,
    // wrote.)
    const bool colourWritten = e.flakeColour <= 10;
    for (int x = 0; x <= side; ++x)
      for (int y = 0; y <= side; ++y) {
        const bool inside = reference.Radius(x, y) <= 1;
        const int sx = inside && !flake::MirrorsExactly(x, side) ? std::min(x, side - x) : x;
        const int sy = inside && !flake::MirrorsExactly(y, side) ? std::min(y, side - y) : y;
        const int cx = colourWritten ? sx : x, cy = colourWritten ? sy : y;
        FUZZ_CHECK(SameValue(fast.Radius(x, y), reference.Radius(x, y)) &&
                       SameValue(fast.Shade(x, y), reference.Shade(sx, sy)) &&
                       fast.PlaneA(x, y) == reference.PlaneA(sx, sy) && fast.PlaneR(x, y) == reference.PlaneR(cx, cy) &&
                       fast.PlaneG(x, y) == reference.PlaneG(cx, cy) && fast.PlaneB(x, y) == reference.PlaneB(cx, cy),
                   "%s pixel (%d, %d) of side %d: alpha %d / %d, rgb %d %d %d / %d %d %d", mono ? "mono" : "colour",
                   x, y, side, fast.PlaneA(x, y), reference.PlaneA(sx, sy), fast.PlaneR(x, y), fast.PlaneG(x, y),
                   fast.PlaneB(x, y), reference.PlaneR(cx, cy), reference.PlaneG(cx, cy), reference.PlaneB(cx, cy));
      }
    for (int k = 0; k <= 5; ++k)
      FUZZ_CHECK(SameValue(fast.IterX[k], reference.IterX[k]) && SameValue(fast.IterY[k], reference.IterY[k]) &&
                     SameValue(fast.IterL[k], reference.IterL[k]),
                 "%s scratch %d differs", mono ? "mono" : "colour", k);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const EngineInput input = ReadInput(in);
  FuzzSaverEngine(input);
  FuzzPreview(input);
  FuzzRenderAgreement(input);
  return 0;
}
