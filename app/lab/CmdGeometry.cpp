// geometry --screen WxH --size S
// Prints "GridCols GridRows CellSize FlakeSize" as UpGeometry sets them.
#include <ostream>

#include "app/lab/Args.h"
#include "app/lab/Lab.h"
#include "engine/Geometry.h"
#include "platform/sim/SizeOnlyScreen.h"

namespace ollindra::lab {

namespace {

int RunGeometry(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
  const Options o(args, {{"--screen"}, {"--size"}});
  const ScreenSize s = o.Screen();
  // Size is a one-byte setting; values past 20 are what a stored setting
  // edited by hand may hold, and the rule copes with them.
  const auto size = static_cast<std::uint8_t>(o.Int("--size", 0, 255));
  sim::SizeOnlyScreen screen(s.width, s.height);
  Settings settings;
  settings.Size = size;
  SnowField f;
  f.Settings = &settings;
  f.Display = &screen;
  UpGeometry(f);
  out << f.GridCols << ' ' << f.GridRows << ' ' << f.CellSize << ' ' << f.FlakeSize << '\n';
  return kExitOk;
}

}  // namespace

}  // namespace ollindra::lab

OLLINDRA_LAB_COMMAND(Geometry, {"geometry", "--screen WxH --size S", &ollindra::lab::RunGeometry})
