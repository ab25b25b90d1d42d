/*
 * Draws sprites onto a window through RENDER. A RenderBitmap keeps its premultiplied pixels on the
 * client and a pixmap with a picture on the server. DrawImage asks it for SourcePicture, which
 * first sends pixels still marked dirty_, and composites the result onto the window's own picture.
 * The two screen classes make these objects, one for the whole window and one for an area of it.
 */
#include "platform/x11/RenderScreen.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>

namespace ollindra::x11 {

namespace {

// The first byte in memory of the number 1 is 1 on a little-endian host and 0 on a big-endian one.
int HostByteOrder() {
  const std::uint32_t one = 1;
  unsigned char first = 0;
  std::memcpy(&first, &one, 1);
  return first ? LSBFirst : MSBFirst;
}

}  // namespace

std::uint32_t Premultiplied(Argb colour) {
  const std::uint32_t a = colour >> 24;
  // Adding 127 before the division rounds to nearest: channel 3 at alpha 128 gives (384 + 127) /
  // 255 = 2, where plain division gives 1.
  auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (scale((colour >> 16) & 0xFF) << 16) | (scale((colour >> 8) & 0xFF) << 8) | scale(colour & 0xFF);
}

RenderBitmap::RenderBitmap(XConnection& x, int width, int height)
    : x_(x), width_(std::max(width, 0)), height_(std::max(height, 0)) {
  if (width_ == 0 || height_ == 0) return;
  // The copy starts as zeros like the cleared pixmap below, so a new bitmap matches the server
  // without being dirty_.
  premultiplied_.assign(static_cast<std::size_t>(width_) * height_, 0);
  Display* dpy = x_.Dpy();
  pixmap_ = XCreatePixmap(dpy, x_.Root(), static_cast<unsigned>(width_), static_cast<unsigned>(height_), 32);
  // A GC fits only drawables of its own depth, so it is made on the 32-bit pixmap and not on the
  // root.
  gc_ = XCreateGC(dpy, pixmap_, 0, nullptr);
  // A new pixmap's content is undefined: every pixel starts at 0.
  XSetForeground(dpy, gc_, 0);
  XFillRectangle(dpy, pixmap_, gc_, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
  picture_ = XRenderCreatePicture(dpy, pixmap_, x_.ArgbFormat(), 0, nullptr);
}

RenderBitmap::~RenderBitmap() {
  Display* dpy = x_.Dpy();
  if (picture_ != None) XRenderFreePicture(dpy, picture_);
  if (gc_) XFreeGC(dpy, gc_);
  if (pixmap_ != None) XFreePixmap(dpy, pixmap_);
}

void RenderBitmap::SetPixel(int x, int y, Argb colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Only the client copy changes here; sending waits for SourcePicture, so many single pixels cost
  // one upload.
  premultiplied_[static_cast<std::size_t>(y) * width_ + x] = Premultiplied(colour);
  dirty_ = true;
}

void RenderBitmap::SetPixels(const Argb* pixels, int width, int height) {
  if (width <= 0 || height <= 0 || pixmap_ == None) return;
  const int w = std::min(width, width_);
  const int h = std::min(height, height_);
  for (int y = 0; y < h; ++y) {
    // Each side steps by its own width: with a source 4 wide and a bitmap 3 wide, row 1 is read
    // from index 4 and written from index 3.
    const Argb* from = pixels + static_cast<std::size_t>(y) * width;
    std::uint32_t* to = premultiplied_.data() + static_cast<std::size_t>(y) * width_;
    for (int x = 0; x < w; ++x) to[x] = Premultiplied(from[x]);
  }
  dirty_ = true;
  Upload();
}

Picture RenderBitmap::SourcePicture() const {
  if (dirty_) Upload();
  return picture_;
}

void RenderBitmap::Upload() const {
  if (pixmap_ == None) return;
  XImage image{};
  image.width = width_;
  image.height = height_;
  image.format = ZPixmap;
  // The image borrows the vector's memory and itself lives on the stack, so it must not go to
  // XDestroyImage, which would free both.
  image.data = reinterpret_cast<char*>(premultiplied_.data());
  // The pixels are host integers; Xlib swaps their bytes when the server's order differs.
  image.byte_order = HostByteOrder();
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = 32;
  image.bytes_per_line = width_ * 4;
  image.bits_per_pixel = 32;
  image.red_mask = 0xFF0000;
  image.green_mask = 0xFF00;
  image.blue_mask = 0xFF;
  // On failure dirty_ stays set, and the next SourcePicture tries again.
  if (!XInitImage(&image)) return;
  XPutImage(x_.Dpy(), pixmap_, gc_, &image, 0, 0, 0, 0, static_cast<unsigned>(width_),
            static_cast<unsigned>(height_));
  dirty_ = false;
}

RenderGraphics::RenderGraphics(XConnection& x, Window window) : x_(x) {
  XWindowAttributes attributes;
  {
    ErrorTrap trap(x_);
    // For a window that is gone picture_ stays None, and DrawImage then does nothing.
    if (!XGetWindowAttributes(x_.Dpy(), window, &attributes) || trap.Failed()) return;
  }
  XRenderPictFormat* format = XRenderFindVisualFormat(x_.Dpy(), attributes.visual);
  if (!format) return;
  picture_ = XRenderCreatePicture(x_.Dpy(), window, format, 0, nullptr);
}

RenderGraphics::RenderGraphics(XConnection& x, Window window, const PixelRect& area)
    : RenderGraphics(x, window) {
  offsetX_ = area.left;
  offsetY_ = area.top;
  if (picture_ == None) return;
  XRectangle clip{static_cast<short>(area.left), static_cast<short>(area.top),
                  static_cast<unsigned short>(std::max(area.width, 0)), static_cast<unsigned short>(std::max(area.height, 0))};
  // The clip is in window coordinates, like the offsets DrawImage adds to each position.
  XRenderSetPictureClipRectangles(x_.Dpy(), picture_, 0, 0, &clip, 1);
}

RenderGraphics::~RenderGraphics() {
  if (picture_ != None) XRenderFreePicture(x_.Dpy(), picture_);
}

void RenderGraphics::DrawImage(const Bitmap* bitmap, int left, int top, int width, int height) {
  const auto* own = dynamic_cast<const RenderBitmap*>(bitmap);
  if (!own || picture_ == None) return;
  const Picture source = own->SourcePicture();
  if (source == None) return;
  // The size crops and does not scale: asking for 50 columns of a bitmap 32 wide draws 32, asking
  // for 20 draws its left 20.
  const int w = std::min(width, own->Width());
  const int h = std::min(height, own->Height());
  if (w <= 0 || h <= 0) return;
  XRenderComposite(x_.Dpy(), PictOpOver, source, None, picture_, 0, 0, 0, 0, offsetX_ + left, offsetY_ + top,
                   static_cast<unsigned>(w),
                   static_cast<unsigned>(h));
}

RenderScreen::RenderScreen(XConnection& x, Window window, int width, int height)
    : x_(x), window_(window), width_(width), height_(height) {}

std::unique_ptr<Graphics> RenderAreaScreen::NewGraphics() {
  return std::make_unique<RenderGraphics>(x_, window_, area_);
}

std::unique_ptr<Bitmap> RenderAreaScreen::NewBitmap(int width, int height) {
  return std::make_unique<RenderBitmap>(x_, width, height);
}

std::unique_ptr<Graphics> RenderScreen::NewGraphics() { return std::make_unique<RenderGraphics>(x_, window_); }

std::unique_ptr<Bitmap> RenderScreen::NewBitmap(int width, int height) {
  return std::make_unique<RenderBitmap>(x_, width, height);
}

}  // namespace ollindra::x11
