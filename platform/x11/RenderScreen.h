// The drawing surface over X: sprite bitmaps are 32-bit ARGB pixmaps with a
// RENDER picture each, drawn onto the target window with the Over operator,
// so a translucent sprite blends into what the window shows as GDI+ blends
// it on Windows. The engine hands over non-premultiplied ARGB; RENDER wants
// it premultiplied, so each bitmap keeps a premultiplied copy of its pixels
// and sends it to its pixmap when they change.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Surface.h"
#include "platform/x11/XConnection.h"

namespace ollindra::x11 {

// Non-premultiplied ARGB to premultiplied, each colour channel rounded to
// nearest: what RENDER's ARGB32 pictures hold.
std::uint32_t Premultiplied(Argb colour);

class RenderBitmap final : public Bitmap {
 public:
  // A size of 0 or less holds and draws nothing (no pixmap is made).
  RenderBitmap(XConnection& x, int width, int height);
  ~RenderBitmap() override;
  RenderBitmap(const RenderBitmap&) = delete;
  RenderBitmap& operator=(const RenderBitmap&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetPixel(int x, int y, Argb colour) override;
  // The covered rows converted and sent to the pixmap in one request.
  void SetPixels(const Argb* pixels, int width, int height) override;

  // The picture to draw from, with every pixel set so far sent to the server
  // (None for an empty bitmap).
  Picture SourcePicture() const;

 private:
  void Upload() const;

  XConnection& x_;
  int width_;
  int height_;
  Pixmap pixmap_ = None;
  Picture picture_ = None;
  GC gc_ = nullptr;
  mutable std::vector<std::uint32_t> premultiplied_;
  mutable bool dirty_ = false;
};

class RenderGraphics final : public Graphics {
 public:
  // A picture of `window` in its visual's format; it draws nothing when the
  // visual has none.
  RenderGraphics(XConnection& x, Window window);
  // The same, for one part of the window: drawing at (x, y) lands at
  // (area.left + x, area.top + y) and never outside the area.
  RenderGraphics(XConnection& x, Window window, const PixelRect& area);
  ~RenderGraphics() override;
  RenderGraphics(const RenderGraphics&) = delete;
  RenderGraphics& operator=(const RenderGraphics&) = delete;

  void DrawImage(const Bitmap* bitmap, int left, int top, int width, int height) override;

 private:
  XConnection& x_;
  Picture picture_ = None;
  int offsetX_ = 0;
  int offsetY_ = 0;
};

// The target window as the engine's screen: its size is the last one the
// window reported (SetSize, from its ConfigureNotify events), so the engine
// reads it without a round trip.
// One monitor's part of the root window as the engine's screen: its size is
// the monitor's, and its drawing lands inside the monitor alone.
class RenderAreaScreen final : public Screen {
 public:
  RenderAreaScreen(XConnection& x, Window window, const PixelRect& area) : x_(x), window_(window), area_(area) {}

  int Width() const override { return area_.width; }
  int Height() const override { return area_.height; }
  std::unique_ptr<Graphics> NewGraphics() override;
  std::unique_ptr<Bitmap> NewBitmap(int width, int height) override;

 private:
  XConnection& x_;
  Window window_;
  PixelRect area_;
};

class RenderScreen final : public Screen {
 public:
  RenderScreen(XConnection& x, Window window, int width, int height);

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  std::unique_ptr<Graphics> NewGraphics() override;
  std::unique_ptr<Bitmap> NewBitmap(int width, int height) override;

  Window Target() const { return window_; }
  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }

 private:
  XConnection& x_;
  Window window_;
  int width_;
  int height_;
};

}  // namespace ollindra::x11
