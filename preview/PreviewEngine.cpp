#include "preview/PreviewEngine.h"

#include <algorithm>

#include "engine/Drift.h"
#include "engine/FastSnowflake.h"
#include "engine/Numeric.h"
#include "engine/Snowflake.h"

namespace ollindra {

namespace {

constexpr Argb kWhite = MakeArgb(0, 255, 255, 255);

// A new series: fresh drift rates, then fresh parameters, in this order from
// the one generator, so a seed fixes the whole animation.
void DrawSeriesParameters(SnowField& f) {
  DrawDriftRates(f);
  f.ParamA = static_cast<long double>(f.Random(1000)) / 1000.0L;
  f.ParamB = static_cast<long double>(f.Random(5000)) / 10000.0L;
  f.ParamC = static_cast<long double>(f.Random(3000)) / 5000.0L;
}

// White with the flake's alpha; each write replaces the pixel, so the parts of
// the square outside the disc become fully transparent. Writes past the
// bitmap's edge (outer rings of a square window) are refused by the bitmap.
void CopyFlake(const SnowField& f, PreviewField& p) {
  Bitmap* bitmap = p.PreviewBitmap.get();
  if (!bitmap) return;
  const int left = p.RingX[p.RingPos];
  const int top = p.RingY[p.RingPos];
  for (int y = 0; y < f.FlakeSize; ++y)
    for (int x = 0; x < f.FlakeSize; ++x)
      bitmap->SetPixel(left + x, top + y, kWhite | (static_cast<Argb>(f.PlaneA(x, y) & 0xFF) << 24));
}

}  // namespace

void PreviewGrid(SnowField& f, PreviewField& p, int width, int height) {
  p.PreviewW = std::max(width, 0);
  p.PreviewH = std::max(height, 0);
  f.GridCols = kPreviewGridCols;
  // A window without width has no shape to lay a grid on; it gets the centre
  // slot alone.
  f.GridRows = p.PreviewW > 0 ? RoundEven(static_cast<long double>(static_cast<std::int64_t>(f.GridCols) * p.PreviewH) /
                                          static_cast<long double>(p.PreviewW))
                              : 0;
  f.CellSize = std::min(p.PreviewW / f.GridCols, kMaxFlakeSize);
  f.FlakeSize = f.CellSize;

  SizeSpritePlanes(f);
}

void PreviewRingSlots(const SnowField& f, PreviewField& p) {
  // A window taller than about 1.79 times its width asks for more rings than
  // the slot list holds; it gets the rings that fit, the rest of its height
  // stays background.
  const int rings = std::min(std::max(f.GridRows, 0) / 2, kPreviewMaxRing);
  const long double halfW = static_cast<long double>(p.PreviewW) / 2.0L;
  const long double halfH = static_cast<long double>(p.PreviewH) / 2.0L;
  const long double halfCell = static_cast<long double>(f.CellSize) / 2.0L;

  p.RingPos = 0;
  int i = 0;
  for (int g = 0; g <= rings; ++g) {
    const long double radius = static_cast<long double>(f.CellSize * g);
    // The hair added to 6g keeps ring 0 (0 / 0) defined; it also leaves the
    // ring's last slot just short of a full turn, on top of its first.
    const long double slots = static_cast<long double>(6 * g) + 0.000001L;
    for (int k = 0; k <= 6 * g; ++k) {
      p.RingLast = i;
      const long double a = kTwoPi * static_cast<long double>(k) / slots;
      p.RingX[i] = RoundEven(CosX(a) * radius + halfW - halfCell);
      p.RingY[i] = RoundEven(SinX(a) * radius + halfH - halfCell);
      ++i;
    }
  }
}

void FillPreviewBackground(PreviewField& p) {
  Bitmap* bitmap = p.PreviewBitmap.get();
  if (!bitmap) return;
  for (int y = 0; y < p.PreviewH; ++y)
    for (int x = 0; x < p.PreviewW; ++x) bitmap->SetPixel(x, y, kPreviewBackground);
}

void PreviewSetUp(SnowField& f, PreviewField& p, int width, int height, const BitmapFactory& newBitmap) {
  p.Ready.store(false, std::memory_order_relaxed);
  PreviewGrid(f, p, width, height);
  p.PreviewBitmap = newBitmap ? newBitmap(p.PreviewW, p.PreviewH) : nullptr;
  PreviewRingSlots(f, p);
  FillPreviewBackground(p);
  // Everything above becomes visible to the window's thread with this store.
  p.Ready.store(true, std::memory_order_release);
}

void PreviewStep(SnowField& f, PreviewField& p) {
  if (!p.Ready.load(std::memory_order_acquire)) return;

  if (p.RingPos == 0) {
    FillPreviewBackground(p);
    DrawSeriesParameters(f);
  }

  // A window narrower than twelve pixels has no room for a flake (and the
  // generator no size to divide by): its series show the background alone.
  if (f.FlakeSize > 0) {
    SnowflakeMono(f);
    CopyFlake(f, p);
  }

  p.RingPos = p.RingPos + 1;
  if (p.RingPos > p.RingLast) p.RingPos = 0;

  DriftParameters(f);
}

void PreviewPaint(SnowField& f, PreviewField& p, Graphics& target) {
  // Before set-up is published there is no bitmap to draw; such a paint (the
  // one the drawing thread forces while it shows the window) is not counted,
  // so the first flake still comes at the sixth paint that draws.
  if (!p.Ready.load(std::memory_order_acquire)) return;

  if (p.PaintCount >= 5) {
    PreviewStep(f, p);
    p.PaintCount = 0;
  }
  p.PaintCount = p.PaintCount + 1;
  target.DrawImage(p.PreviewBitmap.get(), 0, 0, p.PreviewW, p.PreviewH);
}

}  // namespace ollindra
