// pattern --screen WxH --size S --algorithm N [--params A,B,C] [--seed N]
// Lays out one pattern with UpAlgorithm on a screen of the given size and
// prints one line per slot the layout writes, in the order it writes them:
// "row col X Y" (a slot masked by patterns 11 and 12 prints "row col 0 0").
#include <ostream>
#include <utility>
#include <vector>

#include "app/lab/Args.h"
#include "app/lab/Lab.h"
#include "engine/Geometry.h"
#include "engine/Patterns.h"
#include "platform/sim/SizeOnlyScreen.h"

namespace ollindra::lab {

namespace {

// The slots each layout writes, row by row (ring by ring), columns (slots)
// ascending: the grid layouts rows 0..GridRows by columns 0..GridCols, the
// triangle columns 0..r of row r, the ring layouts slots 0..6r of rings
// 0..GridRows div 2. A pattern number past 12 writes none.
std::vector<std::pair<int, int>> WrittenSlots(const SnowField& f) {
  std::vector<std::pair<int, int>> slots;
  switch (f.Pattern) {
    case 0: case 1: case 7: case 8: case 9: case 10:
      for (int r = 0; r <= f.GridRows; ++r)
        for (int c = 0; c <= f.GridCols; ++c) slots.emplace_back(r, c);
      break;
    case 2:
      for (int r = 0; r <= f.GridRows; ++r)
        for (int c = 0; c <= r; ++c) slots.emplace_back(r, c);
      break;
    case 3: case 4: case 5: case 6: case 11: case 12:
      for (int r = 0; r <= f.GridRows / 2; ++r)
        for (int k = 0; k <= 6 * r; ++k) slots.emplace_back(r, k);
      break;
    default:
      break;
  }
  return slots;
}

int RunPattern(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
  const Options o(args, {{"--screen"}, {"--size"}, {"--algorithm"}, {"--params"}, {"--seed"}});
  const ScreenSize s = o.Screen();
  sim::SizeOnlyScreen screen(s.width, s.height);
  Settings settings;
  SnowField f;
  f.Settings = &settings;
  f.Display = &screen;
  settings.Size = static_cast<std::uint8_t>(o.Int("--size", 0, 255));
  // A byte setting: numbers past 12 are accepted and lay out nothing.
  settings.Algorithm = static_cast<std::uint8_t>(o.Int("--algorithm", 0, 255));
  const Params p = o.ParamsOf("--params", Params{});
  f.ParamA = p.a;
  f.ParamB = p.b;
  f.ParamC = p.c;
  f.Rng.Seed(o.Seed("--seed", 0));
  UpGeometry(f);
  UpAlgorithm(f);
  for (const auto& [row, col] : WrittenSlots(f)) {
    // The grids are sized for every slot of the geometry; the check only
    // keeps a listing from ever reading past them.
    if (!f.TargetX.Contains(row, col)) continue;
    out << row << ' ' << col << ' ' << f.TargetX(row, col) << ' ' << f.TargetY(row, col) << '\n';
  }
  return kExitOk;
}

}  // namespace

}  // namespace ollindra::lab

OLLINDRA_LAB_COMMAND(Pattern, {"pattern", "--screen WxH --size S --algorithm N [--params A,B,C] [--seed N]",
                               &ollindra::lab::RunPattern})
