// An in-memory 32-bit screen for tests and the lab: a desktop picture, and
// drawing that blends a non-premultiplied ARGB bitmap by its alpha, so five
// draws of a translucent sprite build up as they do on Windows. The screen
// is opaque, and composites through the code every in-memory screen shares
// (platform/MemoryCompositing.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Surface.h"
#include "platform/MemoryBitmap.h"
#include "platform/MemoryCompositing.h"
#include "platform/ProtectedAreas.h"

namespace ollindra::sim {

// The bitmaps every in-memory screen makes (platform/MemoryBitmap.h).
using ollindra::MemoryBitmap;

// The screen covers width x height pixels whose top-left corner has the
// coordinates (left, top): (0, 0) for a screen of one monitor, the corner of
// the box around every monitor for a simulated desktop of several, so that
// coordinates left of or above the primary monitor are negative. Every
// position taken or given below is in these coordinates.
class MemoryScreen : public Screen {
 public:
  // desktop(x, y) gives the desktop picture's colour at each pixel; the
  // screen starts showing it.
  MemoryScreen(int width, int height, std::function<Argb(int, int)> desktop);
  MemoryScreen(int left, int top, int width, int height, std::function<Argb(int, int)> desktop);
  ~MemoryScreen() override;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  PixelRect Rect() const { return {left_, top_, width_, height_}; }
  // A graphics object that draws anywhere on the screen.
  std::unique_ptr<Graphics> NewGraphics() override;
  // A graphics object whose (0, 0) is (left, top) and which draws only
  // inside that width x height rectangle: one monitor's drawing.
  std::unique_ptr<Graphics> NewAreaGraphics(int left, int top, int width, int height);
  std::unique_ptr<Bitmap> NewBitmap(int width, int height) override;

  bool Contains(int x, int y) const {
    return x >= left_ && y >= top_ && static_cast<long long>(x) - left_ < width_ &&
           static_cast<long long>(y) - top_ < height_;
  }
  // What the screen shows now (alpha always 255).
  Argb Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
  void SetScreenPixel(int x, int y, Argb colour);
  // Row by row from (Left(), Top()).
  const std::vector<Argb>& Pixels() const { return pixels_; }
  Argb DesktopPixel(int x, int y) const { return desktop_(x, y); }

  // A new place, size and desktop picture (the monitors have changed): the
  // whole screen shows the new desktop, as after a change of display mode.
  void Reshape(int left, int top, int width, int height, std::function<Argb(int, int)> desktop);

  // Puts the desktop picture back over a rectangle (clipped to the screen).
  void RepaintDesktop(int left, int top, int width, int height);

  // Composites bitmap over the screen by its alpha, clipped to the screen
  // and kept out of the protected areas.
  void Blend(const Bitmap& bitmap, int left, int top, int width, int height);
  // Paints one colour over a rectangle (clipped to the screen).
  void Fill(const PixelRect& rect, Argb colour);

  // The areas no sprite draw touches (the shown settings window).
  ProtectedAreas& Protected() { return protected_; }
  const ProtectedAreas& Protected() const { return protected_; }

  // Live objects made by this screen, for tests that look for leaks.
  int LiveBitmaps() const { return liveBitmaps_; }
  int LiveGraphics() const { return liveGraphics_; }
  int BitmapsMade() const { return bitmapsMade_; }
  int GraphicsMade() const { return graphicsMade_; }
  long long DrawCount() const { return drawCount_; }

 private:
  friend class MemoryGraphics;
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(static_cast<long long>(y) - top_) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(static_cast<long long>(x) - left_);
  }
  // The pixels as a plane, for the shared compositing.
  PixelPlane Plane() { return {pixels_.data(), left_, top_, width_, height_}; }

  int left_ = 0;
  int top_ = 0;
  int width_;
  int height_;
  std::function<Argb(int, int)> desktop_;
  std::vector<Argb> pixels_;
  ProtectedAreas protected_;
  int liveBitmaps_ = 0;
  int liveGraphics_ = 0;
  int bitmapsMade_ = 0;
  int graphicsMade_ = 0;
  long long drawCount_ = 0;
};

// A plain desktop: a soft vertical gradient of blue with a few bands, enough
// to see white and coloured flakes on.
Argb DefaultDesktop(int x, int y, int width, int height);

// Blends one channel of src over dst (platform/MemoryCompositing.h).
using ollindra::BlendChannel;

}  // namespace ollindra::sim
