// A wipe strip held in memory, over a screen that is memory too (the
// simulated desktop's, the Wayland adapter's snow layer). It holds its own
// pixels, the button-face colour until something is copied into them, and
// lies above the screen: whoever shows the screen lays the shown strips on
// top, in creation order (ShowOnto). A strip that moves or closes uncovers
// the band it leaves, and its host has what lies beneath repaint it (the
// desktop picture, or the transparent layer over the live desktop), which
// removes the snow there.
#pragma once

#include <vector>

#include "platform/MemoryCompositing.h"
#include "platform/Platform.h"

namespace ollindra {

// The strip's plain colour before its first copy: a light button face.
constexpr Argb kButtonFace = MakeArgb(255, 240, 240, 240);

class MemoryStrip;

// Where memory strips lie.
class StripHost {
 public:
  virtual ~StripHost() = default;
  // What lies beneath the strips repaints the rectangle (screen
  // coordinates).
  virtual void Uncover(int left, int top, int width, int height) = 0;
  // The screen as one sees it at (x, y), strips included: what a copy takes.
  virtual Argb ShownPixel(int x, int y) const = 0;
  // The same for `count` pixels of row y from x on, into out; a host whose
  // rows lie in memory copies them whole.
  virtual void ShownRow(int x, int y, int count, Argb* out) const {
    for (int i = 0; i < count; ++i) out[i] = ShownPixel(x + i, y);
  }
  // The part of the screen a copy may read from.
  virtual PixelRect CopyableBox() const = 0;
  // A strip was made, or is going (its last call).
  virtual void StripMade(MemoryStrip& strip) = 0;
  virtual void StripGone(MemoryStrip& strip) = 0;
  // What a shown strip shows inside rect has changed (it was shown, moved
  // there, or copied into): for a host that sends the changes on.
  virtual void StripRepainted(const PixelRect& rect) { (void)rect; }
};

// A strip's rectangle on the screen and whether it shows.
struct MemoryStripState {
  int left = 0, top = 0, width = 0, height = 0;
  bool shown = false;
  PixelRect Rect() const { return {left, top, width, height}; }
};

class MemoryStrip final : public StripWindow {
 public:
  // The host must outlive the strip.
  explicit MemoryStrip(StripHost& host);
  ~MemoryStrip() override;
  MemoryStrip(const MemoryStrip&) = delete;
  MemoryStrip& operator=(const MemoryStrip&) = delete;

  void SetBounds(int left, int top, int clientWidth, int clientHeight) override;
  int Top() const override { return state_.top; }
  void SetTop(int top) override { SetBounds(state_.left, top, state_.width, state_.height); }
  int ClientWidth() const override { return state_.width; }
  int ClientHeight() const override { return state_.height; }
  void Show() override;
  void Close() override;
  // Outside the host's copyable box nothing is copied.
  void CopyFromScreen(int srcLeft, int srcTop, int width, int height) override;

  const MemoryStripState& State() const { return state_; }
  // Its own pixel (x, y), from its top-left corner.
  Argb Pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * state_.width + x]; }
  // When shown, lays its pixels over the part of `rect` it covers.
  void ShowOnto(const PixelPlane& plane, const PixelRect& rect) const;

 private:
  StripHost& host_;
  MemoryStripState state_;
  std::vector<Argb> pixels_;
  std::vector<Argb> scratch_;
  bool closed_ = false;
};

}  // namespace ollindra
