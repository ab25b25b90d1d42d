// The places of a form's controls at the display's scale. A form is
// designed at 96 DPI (FormDesign and the controls' places); the window
// system shows it at the window's DPI, so every position, size and font is
// the design's value times DPI / 96. Two things then need more room than the
// plain scaling gives:
//
// - A caption measured with the real font at that DPI may be wider (or
//   higher) than its scaled box: the box grows to the right (and down) until
//   the text fits, with the room the control's own drawing needs besides the
//   text (a check box's box, a button's frame).
// - A track bar needs the height of its thumb and tick marks, which the
//   design may not give it; it grows down to kSliderHeight. Beside each
//   track bar, right of it, stands a read-out of its value, kReadoutWidth
//   wide, or wider when the widest value does not fit.
//
// A box that grows pushes the boxes right of it in its row (those beside it,
// overlapping it vertically) along, keeping the gaps between them, and the
// client area grows with its contents; nothing moves left or up. Pure
// arithmetic, so the real form (platform/win32) and the tests share it.
#pragma once

#include <vector>

#include "platform/Controls.h"

namespace ollindra {

// The display's scale in dots per inch; 96 is 100 %.
constexpr int kDesignDpi = 96;
// Scales below 50 % or above 1000 % are taken as those bounds.
constexpr int kMinDpi = 48;
constexpr int kMaxDpi = 960;

// Design pixels (at 96 DPI) of the room a control needs, scaled like the rest:
constexpr int kThumbLength = 21;          // a track bar's thumb, across the bar
constexpr int kSliderHeight = 26;         // a track bar: its thumb and the tick marks below it
constexpr int kReadoutWidth = 20;         // a slider's read-out: two digits, centred
constexpr int kReadoutHeight = 21;        // the read-out's height, level with the thumb
constexpr int kCheckBoxRoom = 20;         // beside a check box's caption: the box (13) and the gap after it
constexpr int kButtonRoom = 8;            // across a push button's caption: frame and focus rectangle
constexpr int kButtonHeightRoom = 6;      // above and below it

struct FormControlInput {
  ControlKind kind = ControlKind::Label;
  // The control's place at 96 DPI, relative to the design area.
  PixelRect design;
  // The caption's size in pixels, measured with the control's font at the
  // DPI being laid out; for a slider, the widest text its read-out shows.
  // Negative sizes count as 0.
  int textWidth = 0;
  int textHeight = 0;
};

struct FormControlPlaces {
  PixelRect place;    // in the client area, in pixels
  PixelRect readout;  // a slider's read-out; all 0 for other kinds
};

struct FormLayout {
  std::vector<FormControlPlaces> controls;  // in the order given
  int clientWidth = 0;
  int clientHeight = 0;
};

// The DPI brought into kMinDpi..kMaxDpi.
int ClampDpi(int dpi);

// A design length at that DPI, rounded to the nearest pixel (halves away
// from zero, as MulDiv does).
int ScaleToDpi(int designPixels, int dpi);

// The controls' places and the client area at dpi (clamped to
// kMinDpi..kMaxDpi). The design's border surrounds the design area; the
// client area holds every box plus the border right of and below them, and
// is at least the scaled design area plus its border.
FormLayout LayOutForm(const FormDesign& design, const std::vector<FormControlInput>& controls, int dpi);

}  // namespace ollindra
