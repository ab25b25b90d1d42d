// A screen for the engine fuzzer that keeps no pixels but checks every use:
// a strict bitmap aborts on a pixel write outside it (the sprite rebuild must
// stay inside FlakeBitmap), a lenient one only counts such writes (the
// preview's outer slots may overhang its bitmap, and those writes are
// refused); every draw must name a live bitmap of this screen at its own
// size. Live objects are counted so a run can show that nothing piles up.
// Without pixel storage a 16384 x 16384 screen costs nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "engine/Surface.h"
#include "fuzz/FuzzCheck.h"

namespace ollindra::fuzz {

class CheckedScreen;

class CheckedBitmap final : public Bitmap {
 public:
  CheckedBitmap(CheckedScreen& screen, int width, int height, bool strict);
  ~CheckedBitmap() override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetPixel(int x, int y, Argb colour) override {
    (void)colour;
    const bool inside = x >= 0 && y >= 0 && x < width_ && y < height_;
    FUZZ_CHECK(inside || !strict_, "pixel (%d, %d) written outside a %d x %d bitmap", x, y, width_, height_);
    if (inside)
      ++writes;
    else
      ++refused;
  }

  long long writes = 0;
  long long refused = 0;

 private:
  CheckedScreen& screen_;
  int width_;
  int height_;
  bool strict_;
};

class CheckedGraphics final : public Graphics {
 public:
  explicit CheckedGraphics(CheckedScreen& screen);
  ~CheckedGraphics() override;
  void DrawImage(const Bitmap* bitmap, int left, int top, int width, int height) override;

 private:
  CheckedScreen& screen_;
};

class CheckedScreen final : public Screen {
 public:
  CheckedScreen(int width, int height) : width_(width), height_(height) {}
  ~CheckedScreen() override {
    FUZZ_CHECK(liveBitmaps_.empty() && liveGraphics_ == 0, "screen objects outlive the screen");
  }

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // The screen changes size (a new mode, another monitor); 0 stands for a
  // measurement that failed.
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  std::unique_ptr<Graphics> NewGraphics() override { return std::make_unique<CheckedGraphics>(*this); }
  // Bitmaps made through the Screen interface are the engine's sprite: strict.
  std::unique_ptr<Bitmap> NewBitmap(int width, int height) override { return NewBitmap(width, height, true); }
  std::unique_ptr<Bitmap> NewBitmap(int width, int height, bool strict) {
    FUZZ_CHECK(width >= 0 && height >= 0, "bitmap of %d x %d asked for", width, height);
    return std::make_unique<CheckedBitmap>(*this, width, height, strict);
  }

  int LiveBitmaps() const { return static_cast<int>(liveBitmaps_.size()); }
  int LiveGraphics() const { return liveGraphics_; }
  long long Draws() const { return draws_; }

 private:
  friend class CheckedBitmap;
  friend class CheckedGraphics;
  int width_;
  int height_;
  std::set<const Bitmap*> liveBitmaps_;
  int liveGraphics_ = 0;
  long long draws_ = 0;
};

inline CheckedBitmap::CheckedBitmap(CheckedScreen& screen, int width, int height, bool strict)
    : screen_(screen), width_(width), height_(height), strict_(strict) {
  screen_.liveBitmaps_.insert(this);
}

inline CheckedBitmap::~CheckedBitmap() { screen_.liveBitmaps_.erase(this); }

inline CheckedGraphics::CheckedGraphics(CheckedScreen& screen) : screen_(screen) { ++screen_.liveGraphics_; }

inline CheckedGraphics::~CheckedGraphics() { --screen_.liveGraphics_; }

inline void CheckedGraphics::DrawImage(const Bitmap* bitmap, int left, int top, int width, int height) {
  (void)left;
  (void)top;
  ++screen_.draws_;
  if (!bitmap) return;  // no bitmap yet: nothing is drawn
  FUZZ_CHECK(screen_.liveBitmaps_.count(bitmap) == 1, "draw of a bitmap that is not alive");
  FUZZ_CHECK(width == bitmap->Width() && height == bitmap->Height(),
             "draw rectangle %d x %d for a %d x %d bitmap", width, height, bitmap->Width(), bitmap->Height());
}

}  // namespace ollindra::fuzz
