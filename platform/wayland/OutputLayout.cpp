/*
 * Chooses and orders the ready outputs, lays their pixel sizes out in a row, and turns scales in
 * 120ths into pixel lengths and DPI. The functions share no state and work in whole numbers.
 */
#include "platform/wayland/OutputLayout.h"

#include <algorithm>

namespace ollindra::wayland {

std::vector<std::size_t> FieldOrder(const std::vector<OutputFacts>& outputs, const std::vector<std::string>& names) {
  std::vector<std::size_t> order;
  if (!names.empty()) {
    for (const std::string& name : names)
      for (std::size_t i = 0; i < outputs.size(); ++i)
        if (outputs[i].ready && outputs[i].name == name) {
          order.push_back(i);
          break;
        }
    return order;
  }
  for (std::size_t i = 0; i < outputs.size(); ++i)
    if (outputs[i].ready) order.push_back(i);
  const auto origin = std::find_if(order.begin(), order.end(),
                                   [&](std::size_t i) { return outputs[i].x == 0 && outputs[i].y == 0; });
  // Brings the origin's output to the front and keeps the others in order: [0, 1, 2] with output 2
  // at the origin becomes [2, 0, 1].
  if (origin != order.end()) std::rotate(order.begin(), origin, origin + 1);
  return order;
}

std::vector<PixelRect> RowOfFields(const std::vector<PixelRect>& sizes) {
  std::vector<PixelRect> row;
  long long left = 0;
  for (const PixelRect& size : sizes) {
    row.push_back({static_cast<int>(left), 0, size.width, size.height});
    left += std::max(size.width, 0);
  }
  return row;
}

int PixelLength(int logical, int scale120) {
  const long long scale = scale120 > 0 ? scale120 : kScaleUnit;
  // Adding half a unit before dividing rounds half up: 1001 at 180 is 180180, plus 60 is 180240,
  // giving 1502.
  const long long length = (static_cast<long long>(std::max(logical, 0)) * scale + kScaleUnit / 2) / kScaleUnit;
  return static_cast<int>(std::clamp<long long>(length, 1, kMaxSurfaceSide));
}

int DpiForScale(int scale120) {
  const long long scale = scale120 > 0 ? scale120 : kScaleUnit;
  return static_cast<int>((96 * scale + kScaleUnit / 2) / kScaleUnit);
}

}  // namespace ollindra::wayland
