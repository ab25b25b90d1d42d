/*
 * Keeps a strip's pixels and rectangle, and tells the host what to repaint whenever a shown strip
 * moves, fills or goes. Copies flow from the host's screen through a scratch buffer into the
 * strip, and ShowOnto lays them back over a plane. Closing is final: later moves, shows and copies
 * do nothing.
 */
#include "platform/MemoryStrip.h"

#include <algorithm>

namespace ollindra {

MemoryStrip::MemoryStrip(StripHost& host) : host_(host) { host_.StripMade(*this); }

MemoryStrip::~MemoryStrip() {
  // Closing comes first, because StripGone must be the host's last call about this strip.
  Close();
  host_.StripGone(*this);
}

void MemoryStrip::SetBounds(int left, int top, int clientWidth, int clientHeight) {
  if (closed_) return;
  const MemoryStripState old = state_;
  state_.left = left;
  state_.top = top;
  // A new size discards the copied picture; a plain move keeps it.
  if (clientWidth != state_.width || clientHeight != state_.height) {
    state_.width = std::max(clientWidth, 0);
    state_.height = std::max(clientHeight, 0);
    pixels_.assign(static_cast<std::size_t>(state_.width) * state_.height, kButtonFace);
  }
  // state_ already holds the new place here, so a host that asks during Uncover sees the strip
  // where it now lies.
  if (old.shown) {
    host_.Uncover(old.left, old.top, old.width, old.height);
    host_.StripRepainted(state_.Rect());
  }
}

void MemoryStrip::Show() {
  if (closed_ || state_.shown) return;
  state_.shown = true;
  host_.StripRepainted(state_.Rect());
}

void MemoryStrip::Close() {
  // Lets the destructor follow an explicit Close without uncovering the band twice.
  if (closed_) return;
  closed_ = true;
  if (state_.shown) host_.Uncover(state_.left, state_.top, state_.width, state_.height);
  state_.shown = false;
}

void MemoryStrip::CopyFromScreen(int srcLeft, int srcTop, int width, int height) {
  if (closed_) return;
  const int w = std::min(width, state_.width);
  const int h = std::min(height, state_.height);
  const PixelRect box = host_.CopyableBox();
  // The columns of the source that lie in the box.
  const long long x0 = std::max<long long>(0, box.left - static_cast<long long>(srcLeft));
  // With srcLeft -10, width 50 and a box from 0 to 1920, x0 is 10 and x1 is 50: screen columns 0
  // to 39 land in strip columns 10 to 49.
  const long long x1 = std::min<long long>(w, box.Right() - srcLeft);
  // Into a copy first: the source may lie under this very window.
  scratch_ = pixels_;
  for (int y = 0; y < h && x0 < x1; ++y) {
    const long long sy = static_cast<long long>(srcTop) + y;
    // Skipped rows keep their earlier pixels, since scratch_ began as a copy of them.
    if (sy < box.top || sy >= box.Bottom()) continue;
    host_.ShownRow(static_cast<int>(srcLeft + x0), static_cast<int>(sy), static_cast<int>(x1 - x0),
                   &scratch_[static_cast<std::size_t>(y) * state_.width + static_cast<std::size_t>(x0)]);
  }
  pixels_.swap(scratch_);
  if (state_.shown) host_.StripRepainted(state_.Rect());
}

void MemoryStrip::ShowOnto(const PixelPlane& plane, const PixelRect& rect) const {
  if (!state_.shown) return;
  const PixelRect part = ClipToPlane(plane, rect);
  const long long x0 = std::max<long long>(part.left, state_.left);
  const long long x1 = std::min<long long>(part.Right(), static_cast<long long>(state_.left) + state_.width);
  const long long y0 = std::max<long long>(part.top, state_.top);
  const long long y1 = std::min<long long>(part.Bottom(), static_cast<long long>(state_.top) + state_.height);
  // An empty part is all zeros, which also ends here.
  if (x1 <= x0) return;
  for (long long y = y0; y < y1; ++y)
    std::copy_n(&pixels_[static_cast<std::size_t>(y - state_.top) * state_.width + static_cast<std::size_t>(x0 - state_.left)],
                x1 - x0, &plane.At(static_cast<int>(x0), static_cast<int>(y)));
}

}  // namespace ollindra
