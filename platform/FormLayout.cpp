#include "platform/FormLayout.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <numeric>

namespace ollindra {

namespace {

int Saturate(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// Design lengths can be anything a design holds, so the sums and products
// are made in 64 bits before they are brought back into int.
long long Scale(long long designPixels, int dpi) {
  const long long product = designPixels * dpi;
  const long long half = kDesignDpi / 2;
  return product >= 0 ? (product + half) / kDesignDpi : -((-product + half) / kDesignDpi);
}

// One box: a control or a slider's read-out, its edges in client pixels.
struct Box {
  long long left, top, right, bottom;
  // Where its left and right edges stood before any box grew or moved: the
  // gaps to keep.
  long long plainLeft, plainRight;
  std::size_t control;
  bool readout;
};

// The room a control needs besides its text, in client pixels.
long long WidthRoom(ControlKind kind, int dpi) {
  switch (kind) {
    case ControlKind::CheckBox:
      return Scale(kCheckBoxRoom, dpi);
    case ControlKind::Button:
      return Scale(kButtonRoom, dpi);
    case ControlKind::Slider:  // its read-out, a static text like a label
    case ControlKind::Label:
      break;
  }
  return 0;
}

long long HeightRoom(ControlKind kind, int dpi) {
  return kind == ControlKind::Button ? Scale(kButtonHeightRoom, dpi) : 0;
}

// Grows the box to hold the text and what surrounds it.
void Fit(Box& box, long long width, long long height) {
  box.right = std::max(box.right, box.left + width);
  box.bottom = std::max(box.bottom, box.top + height);
}

PixelRect PlaceOf(const Box& box) {
  return {Saturate(box.left), Saturate(box.top), Saturate(box.right - box.left), Saturate(box.bottom - box.top)};
}

}  // namespace

int ClampDpi(int dpi) { return std::clamp(dpi, kMinDpi, kMaxDpi); }

int ScaleToDpi(int designPixels, int dpi) { return Saturate(Scale(designPixels, dpi)); }

FormLayout LayOutForm(const FormDesign& design, const std::vector<FormControlInput>& controls, int dpi) {
  dpi = ClampDpi(dpi);
  const long long border = std::max(design.borderWidth, 0);
  // A design x (or y) as a client edge: scaling the edges, not the sizes,
  // keeps boxes that touch in the design touching at every scale.
  const auto edge = [&](long long designPixels) { return Scale(border + designPixels, dpi); };

  std::vector<Box> boxes;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const FormControlInput& c = controls[i];
    const PixelRect& d = c.design;
    const long long textWidth = std::max(c.textWidth, 0);
    const long long textHeight = std::max(c.textHeight, 0);
    const long long right = static_cast<long long>(d.left) + std::max(d.width, 0);
    Box box{edge(d.left), edge(d.top), edge(right), edge(static_cast<long long>(d.top) + std::max(d.height, 0)),
            0, 0, i, false};
    box.plainLeft = box.left;
    box.plainRight = box.right;
    if (c.kind == ControlKind::Slider) {
      box.bottom = std::max(box.bottom, edge(static_cast<long long>(d.top) + kSliderHeight));
      Box readout{box.right, box.top, edge(right + kReadoutWidth), edge(static_cast<long long>(d.top) + kReadoutHeight),
                  0, 0, i, true};
      readout.plainLeft = readout.left;
      readout.plainRight = readout.right;
      Fit(readout, textWidth + WidthRoom(c.kind, dpi), textHeight);
      boxes.push_back(box);
      boxes.push_back(readout);
      continue;
    }
    Fit(box, textWidth + WidthRoom(c.kind, dpi), textHeight + HeightRoom(c.kind, dpi));
    boxes.push_back(box);
  }

  // Left to right, so that a box has been moved already when the boxes right
  // of it are looked at: each keeps its gap to every box left of it in its
  // row, however far those have grown or moved.
  std::vector<std::size_t> order(boxes.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&boxes](std::size_t a, std::size_t b) {
    if (boxes[a].plainLeft != boxes[b].plainLeft) return boxes[a].plainLeft < boxes[b].plainLeft;
    return boxes[a].plainRight < boxes[b].plainRight;
  });
  for (std::size_t k = 0; k < order.size(); ++k) {
    Box& b = boxes[order[k]];
    long long shift = 0;
    for (std::size_t j = 0; j < k; ++j) {
      const Box& a = boxes[order[j]];
      const bool sameRow = a.top < b.bottom && b.top < a.bottom;
      if (!sameRow || a.plainRight > b.plainLeft) continue;
      shift = std::max(shift, a.right + (b.plainLeft - a.plainRight) - b.left);
    }
    b.left += shift;
    b.right += shift;
  }

  FormLayout layout;
  layout.controls.resize(controls.size());
  long long width = Scale(2 * border + std::max(design.designWidth, 0), dpi);
  long long height = Scale(2 * border + std::max(design.designHeight, 0), dpi);
  const long long borderPixels = Scale(border, dpi);
  for (const Box& box : boxes) {
    FormControlPlaces& places = layout.controls[box.control];
    (box.readout ? places.readout : places.place) = PlaceOf(box);
    width = std::max(width, box.right + borderPixels);
    height = std::max(height, box.bottom + borderPixels);
  }
  layout.clientWidth = Saturate(width);
  layout.clientHeight = Saturate(height);
  return layout;
}

}  // namespace ollindra
