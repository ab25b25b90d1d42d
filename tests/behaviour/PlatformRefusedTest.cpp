// The saver when the window system says no, each refusal planted on the
// simulated desktop as the real adapters fail: a saver window that is not
// open, a timer or a strip window the system will not make, a strip that
// moves without uncovering anything, a strip timer that never ticks, no
// monitor that can be drawn on, memory that runs out in a draw. Each has
// one outcome: the user is never trapped, and no snow and no flag are left
// behind.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/Rigs.h"

namespace ollindra::testing {
namespace {

using sim::SimFault;

// Slow snow: no pattern completes while a test looks, so every strip is one
// the test started.
const std::map<std::string, std::uint32_t> kSlow{{"Size", 4}, {"Algorithm", 1}, {"Fast", 3}, {"Key_Exit", 0}};

std::vector<Argb> Part(const std::vector<Argb>& shot, int shotWidth, const PixelRect& r) {
  std::vector<Argb> part;
  for (int y = r.top; y < r.top + r.height; ++y)
    for (int x = r.left; x < r.left + r.width; ++x) part.push_back(shot[static_cast<std::size_t>(y) * shotWidth + x]);
  return part;
}

// A saver that cannot run says which part failed before it draws anything or
// sets the flag, and leaves nothing alive.
TEST(PlatformRefused, ASaverWithoutItsWindowOrItsSnowTimerDoesNotStart) {
  struct Case {
    SimFault fault;
    const char* named;
  };
  for (const Case& c : {Case{SimFault::SaverWindow, "the saver window could not be opened"},
                        Case{SimFault::TimerRefused, "the snow timer could not be made"}}) {
    SaverRig rig(320, 240);
    const std::vector<Argb> before = rig.desk.Screenshot();
    rig.desk.FailOn(c.fault, 1);
    try {
      rig.Start();
      ADD_FAILURE() << c.named << ": the saver started";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.named);
    }
    EXPECT_TRUE(rig.desk.ScreenSaverRunningCalls().empty()) << c.named;
    EXPECT_EQ(rig.desk.LiveTimers(), 0) << c.named;
    EXPECT_EQ(rig.desk.LiveStrips(), 0) << c.named;
    EXPECT_EQ(rig.desk.Memory().LiveBitmaps(), 0) << c.named;
    EXPECT_EQ(rig.desk.Screenshot(), before) << c.named;
  }
}

// Two monitors; the exit wipe's strip for one of them cannot open (no
// window, or no timer for it): that monitor is clean at once, the other is
// swept as usual, and the saver ends when that sweep does.
TEST(PlatformRefused, AStripThatCannotOpenRepaintsItsMonitorAtOnce) {
  struct Case {
    const char* name;
    SimFault fault;
    int use;  // of NewStrip, or of NewTimer (the snow timer is the first)
  };
  const PixelRect left{0, 0, 200, 150}, right{200, 0, 200, 150};
  for (const Case& c : {Case{"no window for the right one's", SimFault::StripRefused, 2},
                        Case{"no timer for the right one's", SimFault::TimerRefused, 3},
                        Case{"no window for the left one's", SimFault::StripRefused, 1}}) {
    SaverRig rig({left, right});
    rig.StoreSettings(kSlow);
    const std::vector<Argb> before = rig.desk.Screenshot();
    rig.Start();
    rig.desk.AdvanceMs(4000);
    ASSERT_EQ(rig.desk.Faults().Uses(SimFault::StripRefused), 0) << c.name;
    ASSERT_NE(rig.desk.Screenshot(), before) << c.name << ": no snow to wipe";
    rig.desk.FailOn(c.fault, c.use);

    rig.desk.PressKey(Key::Escape);
    const bool rightFailed = c.use > 1;
    const PixelRect failed = rightFailed ? right : left, swept = rightFailed ? left : right;
    const std::vector<Argb> now = rig.desk.Screenshot();
    EXPECT_EQ(Part(now, 400, failed), Part(before, 400, failed)) << c.name;
    EXPECT_EQ(rig.desk.LiveStrips(), 1) << c.name;
    EXPECT_FALSE(rig.desk.LoopEnded()) << c.name;

    ASSERT_TRUE(rig.desk.AdvanceUntil([&] { return rig.desk.LoopEnded(); }, 60000)) << c.name;
    EXPECT_EQ(rig.desk.ExitCode(), 0) << c.name;
    EXPECT_EQ(Part(rig.desk.Screenshot(), 400, swept), Part(before, 400, swept)) << c.name;
    EXPECT_EQ(rig.desk.ScreenSaverRunningCalls(), (std::vector<bool>{true, false})) << c.name;
    rig.saver.reset();
    EXPECT_EQ(rig.desk.Screenshot(), before) << c.name;
  }
}

// A strip that moves but uncovers nothing (a window the system never made
// behind an object that carries on), or whose timer never ticks: the wipe
// shows nothing, yet the saver's end leaves the desktop as it was.
TEST(PlatformRefused, TheEndRepaintsWhatAStripDidNotUncover) {
  struct Case {
    const char* name;
    SimFault fault;
    int use;
  };
  for (const Case& c : {Case{"a hollow strip", SimFault::StripHollow, 1},
                        Case{"a strip timer that never ticks", SimFault::TimerSilent, 2}}) {
    SaverRig rig(320, 240);
    rig.StoreSettings(kSlow);
    const std::vector<Argb> before = rig.desk.Screenshot();
    rig.Start();
    rig.desk.AdvanceMs(4000);
    ASSERT_NE(rig.desk.Screenshot(), before) << c.name;
    rig.desk.FailOn(c.fault, c.use);
    rig.desk.PressKey(Key::Escape);
    // The hollow strip's wipe ends by itself; the silent one's needs the
    // second key, which ends the saver at once.
    if (!rig.desk.AdvanceUntil([&] { return rig.desk.LoopEnded(); }, 20000)) rig.desk.PressKey(Key::Escape);
    ASSERT_TRUE(rig.desk.LoopEnded()) << c.name;
    EXPECT_EQ(rig.desk.ScreenSaverRunningCalls(), (std::vector<bool>{true, false})) << c.name;
    rig.saver.reset();
    EXPECT_EQ(rig.desk.Screenshot(), before) << c.name;
  }
}

// No monitor the platform can draw on: the saver runs with nothing to draw,
// follows a change of the monitors (which may give it one again), and one
// Escape ends it.
TEST(PlatformRefused, NoMonitorToDrawOnStillEndsOnEscape) {
  SaverRig rig(320, 240);
  rig.StoreSettings(kSlow);
  const std::vector<Argb> before = rig.desk.Screenshot();
  rig.desk.FailOn(SimFault::MonitorScreen, 1);
  rig.desk.FailOn(SimFault::MonitorScreen, 2);
  rig.Start();
  EXPECT_EQ(rig.saver->Monitors().Count(), 0);
  rig.desk.AdvanceMs(3000);
  EXPECT_EQ(rig.desk.Screenshot(), before);
  // Still none after a change (the second use fails), then one.
  rig.desk.SetMonitors({{0, 0, 300, 200}});
  EXPECT_EQ(rig.saver->Monitors().Count(), 0);
  rig.desk.SetMonitors({{0, 0, 320, 240}});
  EXPECT_EQ(rig.saver->Monitors().Count(), 1);
  rig.desk.SetMonitors({{0, 0, 300, 200}});

  SaverRig none(320, 240);
  none.desk.FailOn(SimFault::MonitorScreen, 1);
  none.Start();
  none.desk.AdvanceMs(1000);
  none.desk.PressKey(Key::Escape);
  EXPECT_TRUE(none.desk.LoopEnded());
  EXPECT_EQ(none.desk.ScreenSaverRunningCalls(), (std::vector<bool>{true, false}));
}

// Memory that runs out in the middle of a tick, or in the new layout a
// change of the monitors brings, ends the run through the boundary (exit
// code 1, the failure named); the saver's end then repaints every monitor
// and clears the flag it set.
TEST(PlatformRefused, OutOfMemoryInADrawOrALayoutLeavesAClearDesktop) {
  for (const SimFault fault : {SimFault::Draw, SimFault::Bitmap}) {
    const std::vector<PixelRect> monitors{{0, 0, 200, 150}, {200, 0, 200, 150}};
    SaverRig rig(monitors);
    rig.StoreSettings({{"Size", 2}, {"Algorithm", 1}, {"Fast", 1}});
    const std::vector<Argb> before = rig.desk.Screenshot();
    rig.Start();
    if (fault == SimFault::Draw) {
      rig.desk.FailOn(fault, rig.desk.Faults().Uses(fault) + 40);
    } else {
      rig.desk.AdvanceMs(3000);
      rig.desk.FailOn(fault, rig.desk.Faults().Uses(fault) + 1);
      rig.desk.SetMonitors(monitors);
    }
    EXPECT_EQ(rig.desk.RunMessageLoop(), 1);
    EXPECT_EQ(rig.desk.Failure(), "out of memory");
    EXPECT_EQ(rig.desk.ScreenSaverRunningCalls(), std::vector<bool>{true});
    rig.saver.reset();
    EXPECT_EQ(rig.desk.ScreenSaverRunningCalls(), (std::vector<bool>{true, false}));
    EXPECT_EQ(rig.desk.Screenshot(), before);
    EXPECT_EQ(rig.desk.LiveTimers(), 0);
  }
}

// A strip that cannot open, while no one can see: its wipe ends at once,
// yet nothing ticks until someone can see again.
TEST(PlatformRefused, AStripThatCannotOpenWhileUnseenStartsNoTimer) {
  SaverRig rig(320, 240);
  rig.StoreSettings(kSlow);
  rig.Start();
  rig.desk.AdvanceMs(1000);
  rig.desk.SetDisplaysOn(false);
  rig.desk.FailOn(SimFault::StripRefused, 1);
  rig.desk.SetMonitors({{0, 0, 300, 200}});
  EXPECT_EQ(rig.saver->Monitors().Leader().CurrentStrip(), nullptr);
  EXPECT_EQ(rig.desk.EnabledTimers(), 0);
  rig.desk.SetDisplaysOn(true);
  EXPECT_TRUE(rig.saver->SnowTimer().Enabled());
}

}  // namespace
}  // namespace ollindra::testing
