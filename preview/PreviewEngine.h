// The preview's animation, free of any window system: the grid and the ring
// slots of the small preview window, its bitmap, the flake step and the paint.
//
// Two threads share this state. The drawing thread measures the window and
// calls PreviewSetUp once; the window's own thread calls PreviewPaint for every
// paint request, and PreviewPaint runs PreviewStep on every fifth paint. The
// window's behaviour around it (preview/PreviewWindow) measures the window,
// seeds the generator, hands in a bitmap factory and a graphics object on the
// window, and paces the two threads: the 10 ms repaint requests and the 30 ms
// pause after each paint.
//
// Publication: PreviewSetUp fills every field below (and the SnowField's
// geometry and planes) and only then stores Ready with release order.
// PreviewPaint loads Ready with acquire order and does nothing at all until it
// is true, so it never sees a half-built slot list or a bitmap still being
// filled. After set-up the drawing thread touches only QuitPreview.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/SnowField.h"
#include "engine/Surface.h"

namespace ollindra {

// Room in the slot list. Rings 0..G need (G + 1)(3G + 1) slots, so at most
// rings 0..10 (341 slots) fit; ring 11 would take the count to 408.
constexpr int kPreviewSlots = 401;
constexpr int kPreviewMaxRing = 10;

// The preview's grid always has twelve columns.
constexpr int kPreviewGridCols = 12;

// Opaque light blue behind the flakes.
constexpr Argb kPreviewBackground = MakeArgb(255, 0, 204, 255);

struct PreviewField {
  std::int32_t PreviewW = 0;
  std::int32_t PreviewH = 0;

  // Left and top edge, in window pixels, of the square of each slot.
  std::array<std::int32_t, kPreviewSlots> RingX{};
  std::array<std::int32_t, kPreviewSlots> RingY{};
  std::int32_t RingLast = 0;  // index of the last slot
  std::int32_t RingPos = 0;   // the slot the next flake fills

  // Paints since the last flake step; only PreviewPaint touches it.
  std::int32_t PaintCount = 0;

  // Written by the window's thread (key press after the password check),
  // polled by the drawing thread.
  std::atomic<bool> QuitPreview{false};

  // True once PreviewSetUp has finished; see the note at the top.
  std::atomic<bool> Ready{false};

  // PreviewW x PreviewH, ARGB. May be null when the platform could not make
  // one; then nothing is written or drawn.
  std::unique_ptr<Bitmap> PreviewBitmap;
};

// Makes a width x height 32-bit ARGB bitmap (or null on failure).
using BitmapFactory = std::function<std::unique_ptr<Bitmap>(int width, int height)>;

// --- Set-up (drawing thread, once) ----------------------------------------

// GridCols 12, GridRows = Round(12 x height / width), CellSize = FlakeSize =
// width div 12 (capped at kMaxFlakeSize), and the generator's planes sized for
// FlakeSize. A window without width has no grid rows; negative sizes count as
// 0.
void PreviewGrid(SnowField& f, PreviewField& p, int width, int height);

// The ring slots for the current grid: rings 0..min(GridRows div 2, 10), the
// centre first, each ring from the slot right of the centre clockwise.
// RingPos = 0.
void PreviewRingSlots(const SnowField& f, PreviewField& p);

// Every pixel of PreviewBitmap in the background colour.
void FillPreviewBackground(PreviewField& p);

// The whole set-up after the window has been measured: grid, bitmap, ring
// slots, background; then publishes Ready. The caller seeds f.Rng first.
void PreviewSetUp(SnowField& f, PreviewField& p, int width, int height, const BitmapFactory& newBitmap);

// --- Animation (window's thread) ------------------------------------------

// One flake: a new series (background, drift rates, parameters) when RingPos
// is 0, the white flake rendered into the slot RingPos, the next slot, the
// bounce and the drift. Does nothing before set-up is published.
void PreviewStep(SnowField& f, PreviewField& p);

// One paint request: nothing before set-up is published (such a paint is not
// counted either); otherwise a flake step when PaintCount has reached 5, then
// PaintCount + 1 and PreviewBitmap drawn at (0, 0) in its own size on target.
void PreviewPaint(SnowField& f, PreviewField& p, Graphics& target);

}  // namespace ollindra
