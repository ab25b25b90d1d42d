// The Wayland adapter's rules for outputs, apart from the protocol: which
// outputs get a field and in what order, where each field lies in the
// adapter's screen coordinates, a surface's size in its output's pixels, and
// the DPI that stands for an output's scale. Pure arithmetic on what the
// compositor said, tested without a display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Surface.h"

namespace ollindra::wayland {

// A scale in 120ths, as the fractional-scale protocol gives it: 120 at 1x,
// 180 at 1.5x, 240 at 2x.
constexpr int kScaleUnit = 120;

// One output as the compositor describes it.
struct OutputFacts {
  std::string name;  // "DP-1"; empty when the compositor names none
  // Its place in the compositor's layout (logical coordinates).
  int x = 0;
  int y = 0;
  // Whether its surface has its size (a field can be laid on it).
  bool ready = false;
};

// The outputs that get a field, as indices into `outputs`, in the order the
// saver lists them (the first leads). With `names`, the outputs so named, in
// the order named (a name no output has is passed over: that output may come
// later); without, every output, the one at the layout's origin first (else
// the first listed) and the others in the order listed. Only outputs that
// are ready.
std::vector<std::size_t> FieldOrder(const std::vector<OutputFacts>& outputs, const std::vector<std::string>& names);

// The fields' rectangles in the adapter's screen coordinates: side by side
// in a row from (0, 0), in the order given, each its size in its output's
// pixels. Nothing crosses from one output to another, so the row only keeps
// them apart (and puts the leader at the origin, as a primary monitor is).
std::vector<PixelRect> RowOfFields(const std::vector<PixelRect>& sizes);

// A surface `logical` long (surface coordinates) at `scale120`, in its
// output's pixels: the length times the scale, rounded half up (the
// fractional-scale protocol's rule; exact at a whole scale). At least 1.
int PixelLength(int logical, int scale120);

// The DPI that stands for a scale, as Windows gives a monitor's: 96 at 1x,
// 144 at 1.5x, 192 at 2x (rounded half up).
int DpiForScale(int scale120);

// The largest surface the adapter draws on, in pixels on either side: a
// compositor that asks for more gets a field of this size (its buffers stay
// below a gigabyte).
constexpr int kMaxSurfaceSide = 16384;

}  // namespace ollindra::wayland
