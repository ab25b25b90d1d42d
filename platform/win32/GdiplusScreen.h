// The drawing surface on Windows: GDI+ bitmaps and graphics objects over the
// whole screen's device context. Every object releases what it holds when it
// goes, so replacing the graphics object or the sprite bitmap (a change of
// size) leaks no GDI+ object, and a day-long run keeps steady handle counts.
#pragma once

#include <windows.h>

#include <memory>

#include "engine/Surface.h"
#include "platform/ProtectedAreas.h"
#include "platform/win32/GdiplusFlat.h"

namespace ollindra::win32 {

// GDI+ for the life of the object: started before any window, stopped at the
// end of the program.
class GdiplusSession {
 public:
  GdiplusSession();
  ~GdiplusSession();
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;

 private:
  ULONG_PTR token_ = 0;
  bool started_ = false;
};

class GdiplusBitmap final : public Bitmap {
 public:
  // A 32-bit ARGB bitmap whose memory GDI+ owns. A size GDI+ refuses (0 or
  // less) leaves no native bitmap: it holds and draws nothing.
  GdiplusBitmap(int width, int height);
  ~GdiplusBitmap() override;
  GdiplusBitmap(const GdiplusBitmap&) = delete;
  GdiplusBitmap& operator=(const GdiplusBitmap&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetPixel(int x, int y, Argb colour) override;
  // One lock of the covered rectangle for writing, the rows copied in, one
  // unlock: a sprite's worth of pixels for the price of a few calls.
  void SetPixels(const Argb* pixels, int width, int height) override;

  GpBitmap* Native() const { return bitmap_; }

 private:
  int width_;
  int height_;
  GpBitmap* bitmap_ = nullptr;
};

class GdiplusGraphics final : public Graphics {
 public:
  // Binds to `dc`, which must outlive this object, as must `spared`: a draw
  // that meets one of those areas leaves the pixels inside them untouched
  // (a clip that excludes them, for that draw only). Without `spared`, or
  // while no area meets the draw, it is one plain GDI+ draw.
  explicit GdiplusGraphics(HDC dc, const ProtectedAreas* spared = nullptr);
  // The same for one rectangle of `dc`: a draw at (x, y) lands at
  // (left + x, top + y), and nothing is drawn outside width x height there
  // (a clip for the draws that cross its edge, for that draw only).
  GdiplusGraphics(HDC dc, int left, int top, int width, int height, const ProtectedAreas* spared = nullptr);
  ~GdiplusGraphics() override;
  GdiplusGraphics(const GdiplusGraphics&) = delete;
  GdiplusGraphics& operator=(const GdiplusGraphics&) = delete;

  void DrawImage(const Bitmap* bitmap, int left, int top, int width, int height) override;

 private:
  // Whether a draw of width x height at (x, y) of `dc` lies inside the
  // rectangle the drawing is kept to.
  bool Inside(int x, int y, int width, int height) const;

  GpGraphics* graphics_ = nullptr;
  const ProtectedAreas* spared_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  // The rectangle of `dc` the drawing is kept to, when there is one.
  bool clipped_ = false;
  int width_ = 0;
  int height_ = 0;
};

// The primary screen: its device context (the window system's DC for no
// window) is taken once and held until this object goes; the size is read
// anew at every call, so a change of display mode is seen. The DC covers
// every monitor, its origin at the primary's corner; the primary's drawing
// is kept to the primary monitor. Its graphics objects, and those of the
// further monitors' screens, spare the protected areas (the program's
// windows people read while it snows), in the DC's coordinates.
class GdiplusScreen final : public Screen {
 public:
  GdiplusScreen();
  ~GdiplusScreen() override;
  GdiplusScreen(const GdiplusScreen&) = delete;
  GdiplusScreen& operator=(const GdiplusScreen&) = delete;

  int Width() const override;
  int Height() const override;
  std::unique_ptr<Graphics> NewGraphics() override;
  std::unique_ptr<Bitmap> NewBitmap(int width, int height) override;

  HDC Dc() const { return dc_; }
  ProtectedAreas& Protected() { return protected_; }

 private:
  HDC dc_;
  ProtectedAreas protected_;
};

// One monitor, drawn on through a device context of the whole screen:
// `dc` (which must outlive it), or, when null, one of its own taken when it
// is made and released when it goes, so a screen made after a change of
// the monitors draws through a context that knows the new layout. Its size
// is the monitor's, and its drawing is moved to the monitor's corner and
// kept inside it. It spares `spared` (the primary screen's protected areas,
// which must outlive it) as the primary does.
class GdiplusMonitorScreen final : public Screen {
 public:
  GdiplusMonitorScreen(HDC dc, int left, int top, int width, int height, const ProtectedAreas* spared = nullptr)
      : ownDc_(dc ? nullptr : GetDC(nullptr)),
        dc_(dc ? dc : ownDc_),
        left_(left),
        top_(top),
        width_(width),
        height_(height),
        spared_(spared) {}
  ~GdiplusMonitorScreen() override {
    if (ownDc_) ReleaseDC(nullptr, ownDc_);
  }
  GdiplusMonitorScreen(const GdiplusMonitorScreen&) = delete;
  GdiplusMonitorScreen& operator=(const GdiplusMonitorScreen&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  std::unique_ptr<Graphics> NewGraphics() override;
  std::unique_ptr<Bitmap> NewBitmap(int width, int height) override;

 private:
  HDC ownDc_;
  HDC dc_;
  int left_, top_, width_, height_;
  const ProtectedAreas* spared_;
};

}  // namespace ollindra::win32
