// ticks --screen WxH --size S --algorithm N [--params A,B,C] [--seed N]
// Lays out a fresh pattern (parameters set first, Rands_Algorithm off) and
// runs the frame tick from its first tick (phase 0, cursor 0) until a tick
// calls UpScreen; prints the number of ticks, that one included.
#include <cstdint>
#include <ostream>

#include "app/lab/Args.h"
#include "app/lab/Lab.h"
#include "engine/FrameTick.h"
#include "engine/Geometry.h"
#include "engine/Patterns.h"
#include "platform/sim/SizeOnlyScreen.h"

namespace ollindra::lab {

namespace {

// More ticks than any layout of any accepted screen needs: the largest grid
// has 401 rows of at most 1201 positions, five ticks each.
constexpr long long kTickLimit = 5LL * 401 * 1201 + 5;

// Counts completions; the re-layout keeps the tick's own bookkeeping as the
// saver's UpScreen leaves it.
class CountingHost final : public TickHost {
 public:
  explicit CountingHost(SnowField& f) : f_(f) {}
  void UpScreen() override {
    UpAlgorithm(f_);
    ++completions_;
  }
  int Completions() const { return completions_; }

 private:
  SnowField& f_;
  int completions_ = 0;
};

int RunTicks(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Options o(args, {{"--screen"}, {"--size"}, {"--algorithm"}, {"--params"}, {"--seed"}});
  const ScreenSize s = o.Screen();
  sim::SizeOnlyScreen screen(s.width, s.height);
  Settings settings;
  SnowField f;
  f.Settings = &settings;
  f.Display = &screen;
  settings.Size = static_cast<std::uint8_t>(o.Int("--size", 0, 255));
  // A byte setting: a number past 12 is accepted, and no pattern completes.
  settings.Algorithm = static_cast<std::uint8_t>(o.Int("--algorithm", 0, 255));
  settings.Transparent = 10;
  settings.Rands_Algorithm = false;
  const Params p = o.ParamsOf("--params", Params{});
  f.ParamA = p.a;
  f.ParamB = p.b;
  f.ParamC = p.c;
  f.Rng.Seed(o.Seed("--seed", 0));
  UpGeometry(f);
  UpAlgorithm(f);

  if (f.Pattern > 12) {
    err << "ollindra-lab ticks: pattern " << static_cast<int>(f.Pattern) << " runs no block and never completes\n";
    return kExitFailure;
  }
  CountingHost host(f);
  for (long long ticks = 1; ticks <= kTickLimit; ++ticks) {
    FrameTick(f, host);
    if (host.Completions() > 0) {
      out << ticks << '\n';
      return kExitOk;
    }
  }
  err << "ollindra-lab ticks: no completion within " << kTickLimit << " ticks\n";
  return kExitFailure;
}

}  // namespace

}  // namespace ollindra::lab

OLLINDRA_LAB_COMMAND(Ticks, {"ticks", "--screen WxH --size S --algorithm N [--params A,B,C] [--seed N]",
                             &ollindra::lab::RunTicks})
