// PreviewWindow, the preview window's behaviour: the drawing thread's body
// (seed, measure, show, seed again, set the animation up, then ask for a
// repaint every 10 ms until a key press has been allowed to end the
// preview), the paint with its 30 ms pause, and the keys and the mouse.
// Written once over PreviewHost, so the real preview and the simulated one
// run the same code with the same pacing.
//
// The pacing: the drawing thread keeps the window invalid, so the window's
// thread paints as soon as it is free, which is 30 ms after its last paint.
// The animation (preview/PreviewEngine) runs a flake step on every fifth
// paint, so a flake comes every 150 ms, the first at the sixth paint after
// set-up.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/SnowField.h"
#include "platform/PreviewHost.h"
#include "preview/PreviewEngine.h"

namespace ollindra {

// The drawing thread's pause between two repaint requests.
constexpr std::uint32_t kInvalidateIntervalMs = 10;
// The window's thread's pause after each paint: paints are at least this far
// apart, however often the drawing thread asks for one.
constexpr std::uint32_t kPaintPauseMs = 30;

// A preview without a parent window (no handle, or one that is not a number)
// is a popup the size of the control panel's usual preview area.
constexpr int kPopupWidth = 152;
constexpr int kPopupHeight = 112;

// The preview window's size (a rectangle at (0, 0)): its parent's, or the
// popup's when it has none.
PixelRect PreviewWindowSize(const std::optional<PixelRect>& parent);

class PreviewWindow final : public PreviewWindowEvents {
 public:
  // The field and the host must outlive the behaviour. The field is the
  // engine record the animation uses (grid, parameters, planes).
  PreviewWindow(SnowField& field, PreviewHost& host) : field_(field), host_(host) {}

  // --- Window's thread ----------------------------------------------------
  // The animation's paint (nothing before set-up), then the pause.
  std::uint32_t OnPaint(Graphics* target) override;
  // A key ends the preview only when the password check allows it; the
  // drawing thread sees the answer at its next round.
  void OnKeyDown() override;
  // The mouse never ends the preview.
  void OnMouse() override {}

  // --- Drawing thread ------------------------------------------------------
  // Seeds the generator, measures the window, shows it and has it painted at
  // once; that paint comes before set-up and draws nothing.
  void ShowPreview() override;
  // Seeds again, sets the animation up for the measured size and asks for
  // the first repaint.
  std::uint32_t SetUpAnimation() override;
  // Once a key press was allowed to end the preview: posts WM_DESTROY and is
  // done. Until then: another repaint request.
  std::optional<std::uint32_t> NextRound() override;

  const PreviewField& Animation() const { return preview_; }

 private:
  SnowField& field_;
  PreviewHost& host_;
  PreviewField preview_;
  // Measured by ShowPreview for SetUpAnimation; the drawing thread's alone.
  PixelRect size_;
};

}  // namespace ollindra
