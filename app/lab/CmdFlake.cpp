// flake --side F --params A,B,C [--transparent T] [--color C]
//       [--cursor COL,ROW] [--rows R] [--mono] [--png FILE]
// Renders one sprite with the flake generator and prints one line per pixel
// Draw would use, x outer 0..F-1, y inner 0..F-1: "x y alpha red green blue"
// (a monochrome sprite prints 255 for the colour). With --png the sprite is
// written as a picture instead.
#include <ostream>

#include "app/lab/Args.h"
#include "app/lab/Lab.h"
#include "app/lab/Support.h"
#include "engine/SnowField.h"

namespace ollindra::lab {

namespace {

int RunFlake(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
  const Options o(args, {{"--side"},
                         {"--params"},
                         {"--transparent"},
                         {"--color"},
                         {"--cursor"},
                         {"--rows"},
                         {"--mono", true},
                         {"--png"}});
  SpriteSettings s;
  // Side 0 is allowed: the generator renders nothing and there is no pixel.
  s.side = static_cast<int>(o.Int("--side", 0, kMaxFlakeSize));
  s.params = o.ParamsOf("--params");
  // Transparent and Color_s are byte settings: values outside their ranges
  // are what a hand-edited stored setting may hold, so they are accepted.
  s.transparent = static_cast<int>(o.Int("--transparent", 0, 255, 10));
  s.colour = static_cast<int>(o.Int("--color", 0, 255, 0));
  const IntPair cursor = o.Pair("--cursor", 0, 6 * kMaxGridRows, IntPair{0, 0});
  s.curCol = cursor.first;
  s.curRow = cursor.second;
  s.gridRows = static_cast<int>(o.Int("--rows", 0, kMaxGridRows, 16));
  s.mono = o.Switch("--mono");
  const std::string png = o.Text("--png", "");
  if (!png.empty() && s.side == 0) throw UsageError("--side 0 gives no picture to write to " + png);

  const Image sprite = RenderSprite(s);
  if (!png.empty()) {
    std::string error;
    if (!WritePng(png, sprite, &error)) throw std::runtime_error(error);
    return kExitOk;
  }
  for (int x = 0; x < sprite.width; ++x)
    for (int y = 0; y < sprite.height; ++y) {
      const Argb c = sprite.At(x, y);
      out << x << ' ' << y << ' ' << (c >> 24) << ' ' << ((c >> 16) & 0xFF) << ' ' << ((c >> 8) & 0xFF) << ' '
          << (c & 0xFF) << '\n';
    }
  return kExitOk;
}

}  // namespace

}  // namespace ollindra::lab

OLLINDRA_LAB_COMMAND(Flake, {"flake",
                             "--side F --params A,B,C [--transparent T] [--color C] [--cursor COL,ROW] "
                             "[--rows R] [--mono] [--png FILE]",
                             &ollindra::lab::RunFlake})
