#include "preview/PreviewWindow.h"

namespace ollindra {

PixelRect PreviewWindowSize(const std::optional<PixelRect>& parent) {
  // Without a parent there is no rectangle to take the size from.
  if (!parent) return {0, 0, kPopupWidth, kPopupHeight};
  return *parent;
}

std::uint32_t PreviewWindow::OnPaint(Graphics* target) {
  if (target) PreviewPaint(field_, preview_, *target);
  return kPaintPauseMs;
}

void PreviewWindow::OnKeyDown() { preview_.QuitPreview.store(host_.MayEnd()); }

void PreviewWindow::ShowPreview() {
  field_.Rng.Seed(host_.ClockSeed());
  size_ = host_.Size();
  host_.ShowAndUpdate();
}

std::uint32_t PreviewWindow::SetUpAnimation() {
  field_.Rng.Seed(host_.ClockSeed());
  PreviewSetUp(field_, preview_, size_.width, size_.height,
               [this](int width, int height) { return host_.NewBitmap(width, height); });
  host_.Invalidate();
  return kInvalidateIntervalMs;
}

std::optional<std::uint32_t> PreviewWindow::NextRound() {
  // The flag is looked at after each pause, so at least one repaint request
  // comes before the end.
  if (preview_.QuitPreview.load()) {
    host_.PostDestroy();
    return std::nullopt;
  }
  host_.Invalidate();
  return kInvalidateIntervalMs;
}

}  // namespace ollindra
