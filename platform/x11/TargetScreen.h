// The target window's screen seen through another object: the saver owns
// one per monitor, while the target's own stays with the platform, whose
// size follows the window's.
#pragma once

#include <memory>

#include "platform/x11/RenderScreen.h"

namespace ollindra::x11 {

class TargetScreen final : public Screen {
 public:
  explicit TargetScreen(RenderScreen& target) : target_(target) {}
  int Width() const override { return target_.Width(); }
  int Height() const override { return target_.Height(); }
  std::unique_ptr<Graphics> NewGraphics() override { return target_.NewGraphics(); }
  std::unique_ptr<Bitmap> NewBitmap(int width, int height) override { return target_.NewBitmap(width, height); }

 private:
  RenderScreen& target_;
};

}  // namespace ollindra::x11
