// The snow of one output, in memory: premultiplied ARGB pixels the size of
// the output's surface in its own pixels, transparent but for the snow, so
// the compositor shows the live desktop between the flakes. Sprites are
// composited onto it by the code the simulated desktop draws with
// (platform/MemoryCompositing.h); every change is noted, and the output's
// surface sends the changed parts to the compositor. No Wayland header:
// the screens and their drawing are tested without a display.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/Surface.h"
#include "platform/MemoryCompositing.h"
#include "platform/wayland/DamageRegion.h"

namespace ollindra::wayland {

class SnowLayer {
 public:
  SnowLayer(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // A new size: transparent all over, and all of it changed.
  void Resize(int width, int height);

  // Its field's top-left corner in the adapter's screen coordinates (where
  // the strips are placed).
  int Left() const { return left_; }
  int Top() const { return top_; }
  void SetOrigin(int left, int top) { left_ = left, top_ = top; }
  PixelRect ScreenRect() const { return {left_, top_, width_, height_}; }

  // The pixels from (0, 0): what the field draws on.
  PixelPlane Plane() { return {pixels_.data(), 0, 0, width_, height_}; }
  // The pixels from the field's corner, in screen coordinates.
  PixelPlane ScreenPlane() { return {pixels_.data(), left_, top_, width_, height_}; }
  // Screen coordinates; (x, y) must lie on the layer.
  Argb ScreenPixel(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y - top_) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x - left_)];
  }

  // The part of a rectangle of its own pixels that changed.
  void Changed(const PixelRect& rect);
  // The same for a rectangle in screen coordinates.
  void ScreenChanged(const PixelRect& rect);
  // Transparent again inside a rectangle in screen coordinates (the desktop
  // shows there): the band a strip leaves.
  void ClearScreen(const PixelRect& rect);
  // What changed since the changes were last forgotten, in its own pixels.
  const DamageRegion& Changes() const { return changed_; }
  bool HasChanges() const { return !changed_.Empty(); }
  // Kept where they are sent: forgotten here (the room stays, so a tick
  // allocates nothing).
  void ForgetChanges() { changed_.Clear(); }

 private:
  int width_;
  int height_;
  int left_ = 0;
  int top_ = 0;
  std::vector<Argb> pixels_;
  DamageRegion changed_;
};

// Premultiplied pixels (the layer's, with the strips over them) made opaque
// over opaque ones beneath them (the wallpaper), in place.
void CompositeOverOpaque(Argb* top, const Argb* beneath, std::size_t count);

// A field's screen: the layer's size, drawing onto the layer. It holds the
// layer, so a screen the saver still holds after its output went away
// draws into memory no one shows, never into freed memory.
class LayerScreen final : public Screen {
 public:
  explicit LayerScreen(std::shared_ptr<SnowLayer> layer) : layer_(std::move(layer)) {}
  int Width() const override { return layer_->Width(); }
  int Height() const override { return layer_->Height(); }
  std::unique_ptr<Graphics> NewGraphics() override;
  std::unique_ptr<Bitmap> NewBitmap(int width, int height) override;

 private:
  std::shared_ptr<SnowLayer> layer_;
};

}  // namespace ollindra::wayland
