/*
 * Keeps one output's snow as pixels plus a record of the parts that changed. Drawing goes through
 * a LayerScreen and its graphics, which blend into the layer's own coordinates, while strips
 * report and clear in screen coordinates that are shifted by the layer's origin. Both paths end in
 * the same changed region, always in the layer's own pixels.
 */
#include "platform/wayland/SnowLayer.h"

#include <algorithm>
#include <cstdint>

namespace ollindra::wayland {

namespace {

// Composites onto the layer as it is at each draw (its size may change
// under a graphics object the field still holds), noting what it changed.
class LayerGraphics final : public Graphics {
 public:
  explicit LayerGraphics(std::shared_ptr<SnowLayer> layer) : layer_(std::move(layer)) {}
  void DrawImage(const Bitmap* bitmap, int left, int top, int width, int height) override {
    const auto* own = dynamic_cast<const MemoryBitmap*>(bitmap);
    if (!own) return;
    layer_->Changed(BlendOnto(layer_->Plane(), *own, left, top, width, height, ClipBox::Everything(), kNoneSpared));
  }

 private:
  // No window of the program lies over the snow here.
  static const ProtectedAreas kNoneSpared;
  std::shared_ptr<SnowLayer> layer_;
};

const ProtectedAreas LayerGraphics::kNoneSpared;

}  // namespace

SnowLayer::SnowLayer(int width, int height) : width_(0), height_(0) { Resize(width, height); }

void SnowLayer::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  // Rectangles noted for the old size may lie outside the new one, so they are dropped before the
  // whole layer is marked.
  changed_.Clear();
  Changed({0, 0, width_, height_});
}

void SnowLayer::Changed(const PixelRect& rect) { changed_.Add(ClipToPlane(Plane(), rect)); }

void SnowLayer::ScreenChanged(const PixelRect& rect) {
  // Clipped in screen coordinates first, then moved to the layer's own: with the layer at left
  // 1920, a rectangle from 1900 to 1950 becomes 0 to 30.
  const PixelRect part = ClipToPlane(ScreenPlane(), rect);
  if (!part.Empty()) changed_.Add({part.left - left_, part.top - top_, part.width, part.height});
}

void SnowLayer::ClearScreen(const PixelRect& rect) {
  const PixelRect part = FillPlane(ScreenPlane(), rect, 0);
  if (!part.Empty()) changed_.Add({part.left - left_, part.top - top_, part.width, part.height});
}

void CompositeOverOpaque(Argb* top, const Argb* beneath, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const Argb s = top[i];
    const std::uint32_t a = s >> 24;
    if (a == 255) continue;
    const Argb b = beneath[i];
    const std::uint32_t k = 255 - a;
    const auto channel = [&](int shift) {
      // Source plus what shows through, rounded to nearest: 100 at alpha 128 over 200 gives 100 +
      // (200 * 127 + 127) / 255 = 200. The cap matters only when a channel exceeds its alpha,
      // which premultiplied pixels do not have.
      return std::min<std::uint32_t>(((s >> shift) & 0xFF) + ((((b >> shift) & 0xFF) * k + 127) / 255), 255);
    };
    top[i] = 0xFF000000u | (channel(16) << 16) | (channel(8) << 8) | channel(0);
  }
}

std::unique_ptr<Graphics> LayerScreen::NewGraphics() { return std::make_unique<LayerGraphics>(layer_); }

std::unique_ptr<Bitmap> LayerScreen::NewBitmap(int width, int height) {
  return std::make_unique<MemoryBitmap>(width, height, nullptr);
}

}  // namespace ollindra::wayland
