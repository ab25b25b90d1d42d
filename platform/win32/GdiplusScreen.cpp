#include "platform/win32/GdiplusScreen.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace ollindra::win32 {

GdiplusSession::GdiplusSession() {
  const GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
  started_ = GdiplusStartup(&token_, &input, nullptr) == kGpOk;
}

GdiplusSession::~GdiplusSession() {
  if (started_) GdiplusShutdown(token_);
}

GdiplusBitmap::GdiplusBitmap(int width, int height) : width_(width), height_(height) {
  if (width > 0 && height > 0)
    GdipCreateBitmapFromScan0(width, height, 0, kPixelFormat32bppARGB, nullptr, &bitmap_);
}

GdiplusBitmap::~GdiplusBitmap() {
  if (bitmap_) GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap_));
}

void GdiplusBitmap::SetPixel(int x, int y, Argb colour) {
  // GDI+ refuses a position outside the bitmap by itself; the test here only
  // spares the call.
  if (!bitmap_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  GdipBitmapSetPixel(bitmap_, x, y, colour);
}

void GdiplusBitmap::SetPixels(const Argb* pixels, int width, int height) {
  const int w = std::min(width, width_);
  const int h = std::min(height, height_);
  if (!bitmap_ || w <= 0 || h <= 0) return;
  const GpRect rect{0, 0, w, h};
  BitmapData data{};
  if (GdipBitmapLockBits(bitmap_, &rect, kImageLockModeWrite, kPixelFormat32bppARGB, &data) != kGpOk ||
      !data.Scan0) {
    Bitmap::SetPixels(pixels, width, height);  // pixel by pixel, as before
    return;
  }
  auto* row = static_cast<BYTE*>(data.Scan0);
  for (int y = 0; y < h; ++y, row += data.Stride)
    std::memcpy(row, pixels + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(w) * sizeof(Argb));
  GdipBitmapUnlockBits(bitmap_, &data);
}

GdiplusGraphics::GdiplusGraphics(HDC dc, const ProtectedAreas* spared) : spared_(spared) {
  GdipCreateFromHDC(dc, &graphics_);
}

GdiplusGraphics::GdiplusGraphics(HDC dc, int left, int top, int width, int height, const ProtectedAreas* spared)
    : spared_(spared), left_(left), top_(top), clipped_(true), width_(width), height_(height) {
  GdipCreateFromHDC(dc, &graphics_);
}

bool GdiplusGraphics::Inside(int x, int y, int width, int height) const {
  return x >= left_ && y >= top_ && static_cast<long long>(x) + width <= static_cast<long long>(left_) + width_ &&
         static_cast<long long>(y) + height <= static_cast<long long>(top_) + height_;
}

GdiplusGraphics::~GdiplusGraphics() {
  if (graphics_) GdipDeleteGraphics(graphics_);
}

void GdiplusGraphics::DrawImage(const Bitmap* bitmap, int left, int top, int width, int height) {
  const auto* gdiplus = dynamic_cast<const GdiplusBitmap*>(bitmap);
  if (!graphics_ || !gdiplus || !gdiplus->Native()) return;
  auto* image = reinterpret_cast<GpImage*>(gdiplus->Native());
  const int x = left_ + left;
  const int y = top_ + top;
  // A draw through a clip costs GDI+ about twice what a plain one does (seen
  // under Wine, on the screen's DC), so the graphics object keeps none
  // between draws: only a draw that crosses the rectangle's edge or meets a
  // protected area gets one, for that draw.
  const bool crosses = clipped_ && !Inside(x, y, width, height);
  const bool spares = spared_ && spared_->Overlaps(PixelRect{x, y, width, height});
  if (!crosses && !spares) {
    GdipDrawImageRectI(graphics_, image, x, y, width, height);
    return;
  }
  GdipSetClipRectI(graphics_, x, y, width, height, kCombineModeReplace);
  if (crosses) GdipSetClipRectI(graphics_, left_, top_, width_, height_, kCombineModeIntersect);
  if (spares) {
    spared_->ForEach([this](const PixelRect& r) {
      GdipSetClipRectI(graphics_, r.left, r.top, r.width, r.height, kCombineModeExclude);
    });
  }
  GdipDrawImageRectI(graphics_, image, x, y, width, height);
  GdipResetClip(graphics_);
}

GdiplusScreen::GdiplusScreen() : dc_(GetDC(nullptr)) {}

GdiplusScreen::~GdiplusScreen() {
  if (dc_) ReleaseDC(nullptr, dc_);
}

int GdiplusScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }

int GdiplusScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

namespace {

// Whether the rectangle is the whole virtual screen: a monitor alone.
bool CoversVirtualScreen(int left, int top, int width, int height) {
  return GetSystemMetrics(SM_XVIRTUALSCREEN) == left && GetSystemMetrics(SM_YVIRTUALSCREEN) == top &&
         GetSystemMetrics(SM_CXVIRTUALSCREEN) == width && GetSystemMetrics(SM_CYVIRTUALSCREEN) == height;
}

}  // namespace

// Beside other monitors the primary's drawing is kept to the primary, so its
// lowest row of flakes (which may reach past the screen's bottom) stays off
// the monitor below. Alone, the primary is the whole of the DC, which keeps
// every draw inside it already: its draws go as they did before there were
// several monitors, with no clip.
std::unique_ptr<Graphics> GdiplusScreen::NewGraphics() {
  const int width = Width();
  const int height = Height();
  if (CoversVirtualScreen(0, 0, width, height)) return std::make_unique<GdiplusGraphics>(dc_, &protected_);
  return std::make_unique<GdiplusGraphics>(dc_, 0, 0, width, height, &protected_);
}

std::unique_ptr<Bitmap> GdiplusScreen::NewBitmap(int width, int height) {
  return std::make_unique<GdiplusBitmap>(width, height);
}

// A monitor alone (at 0, 0, as the only one is) is the whole DC: its draws
// need no clip, as with the primary screen above. A draw through a clip
// costs GDI+ about twice a plain one, and flakes that reach past the edge
// are common (a ring pattern's outer rings, the lowest row).
std::unique_ptr<Graphics> GdiplusMonitorScreen::NewGraphics() {
  if (left_ == 0 && top_ == 0 && CoversVirtualScreen(0, 0, width_, height_))
    return std::make_unique<GdiplusGraphics>(dc_, spared_);
  return std::make_unique<GdiplusGraphics>(dc_, left_, top_, width_, height_, spared_);
}

std::unique_ptr<Bitmap> GdiplusMonitorScreen::NewBitmap(int width, int height) {
  return std::make_unique<GdiplusBitmap>(width, height);
}

}  // namespace ollindra::win32
