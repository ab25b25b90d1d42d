// The simulated desktop's own rules: the virtual clock, timer semantics,
// deferred calls, strip windows and the main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/SimDesktop.h"

namespace ollindra::sim {
namespace {

TEST(SimClock, TimersFireInTimeOrderAndTiesInCreationOrder) {
  SimDesktop desk(100, 100);
  std::vector<std::string> log;
  auto a = desk.NewTimer(30, [&] { log.push_back("a" + std::to_string(desk.NowMs())); });
  auto b = desk.NewTimer(20, [&] { log.push_back("b" + std::to_string(desk.NowMs())); });
  auto c = desk.NewTimer(0, [&] { log.push_back("never"); });
  desk.AdvanceMs(60);
  EXPECT_EQ(log, (std::vector<std::string>{"b20", "a30", "b40", "a60", "b60"}));
  EXPECT_EQ(desk.NowMs(), 60u);
  EXPECT_EQ(desk.LiveTimers(), 3);
}

struct TimerCase {
  const char* name;
  void (*change)(Timer&);  // made at 25 ms on a 10 ms timer
  std::vector<std::uint64_t> ticks;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class SimTimerRules : public ::testing::TestWithParam<TimerCase> {};

TEST_P(SimTimerRules, Ticks) {
  SimDesktop desk(10, 10);
  std::vector<std::uint64_t> ticks;
  auto t = desk.NewTimer(10, [&] { ticks.push_back(desk.NowMs()); });
  desk.AdvanceMs(25);
  GetParam().change(*t);
  desk.AdvanceMs(35);
  EXPECT_EQ(ticks, GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SimTimerRules,
    ::testing::Values(
        TimerCase{"Nothing", [](Timer&) {}, {10, 20, 30, 40, 50, 60}},
        TimerCase{"SameInterval", [](Timer& t) { t.SetInterval(10); }, {10, 20, 30, 40, 50, 60}},
        TimerCase{"NewInterval", [](Timer& t) { t.SetInterval(20); }, {10, 20, 45}},
        TimerCase{"Stop", [](Timer& t) { t.SetEnabled(false); }, {10, 20}},
        TimerCase{"StopStart", [](Timer& t) { t.SetEnabled(false); t.SetEnabled(true); }, {10, 20, 35, 45, 55}},
        TimerCase{"StartWhileOn", [](Timer& t) { t.SetEnabled(true); }, {10, 20, 30, 40, 50, 60}},
        TimerCase{"ZeroInterval", [](Timer& t) { t.SetInterval(0); }, {10, 20}}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST(SimClock, PostedTasksRunAfterTheEventThatPostedThem) {
  SimDesktop desk(10, 10);
  std::vector<std::string> log;
  std::unique_ptr<Timer> t;
  t = desk.NewTimer(5, [&] {
    log.push_back("tick");
    t->SetEnabled(false);
    desk.RunLater([&] {
      log.push_back("later");
      t.reset();  // released once its tick has returned
    });
    log.push_back("tick end");
  });
  desk.AdvanceMs(20);
  EXPECT_EQ(log, (std::vector<std::string>{"tick", "tick end", "later"}));
  EXPECT_EQ(desk.LiveTimers(), 0);
}

// Natively only: a death test starts the program anew, which under Wine
// costs a second and may bring up the crash handler.
#ifndef _WIN32
TEST(SimClockDeathTest, ATimerDestroyedInsideItsOwnTickStopsTheProgram) {
  EXPECT_DEATH(
      {
        SimDesktop desk(10, 10);
        std::unique_ptr<Timer> t;
        t = desk.NewTimer(5, [&] { t.reset(); });
        desk.AdvanceMs(10);
      },
      "destroyed inside its own tick");
}
#endif

class NullEvents : public SaverWindowEvents {
 public:
  void OnKeyDown(Key key) override { keys.push_back(key); }
  void OnCloseRequest() override { ++closeRequests; }
  std::vector<Key> keys;
  int closeRequests = 0;
};

class NullEventsWithDisplay : public NullEvents {
 public:
  void OnDisplayChange() override { ++displayChanges; }
  int displayChanges = 0;
};

TEST(SimMainWindow, DestroyingItEndsTheLoop) {
  SimDesktop desk(10, 10);
  NullEvents events;
  int ticks = 0;
  auto t = desk.NewTimer(10, [&] { ++ticks; });
  auto window = desk.NewSaverWindow(events);
  desk.PressKey(Key::Other);
  desk.RequestClose();
  EXPECT_EQ(events.keys, std::vector<Key>{Key::Other});
  EXPECT_EQ(events.closeRequests, 1);

  desk.AdvanceMs(35);
  window->Destroy();
  EXPECT_TRUE(desk.LoopEnded());
  EXPECT_EQ(desk.ClosedAtMs(), 35u);
  desk.AdvanceMs(100);
  desk.PressKey(Key::Escape);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(events.keys.size(), 1u);
  EXPECT_EQ(desk.RunMessageLoop(), 0);
}

TEST(SimMainWindow, TheLoopRunsUntilTheWindowCloses) {
  SimDesktop desk(10, 10);
  NullEvents events;
  auto window = desk.NewSaverWindow(events);
  auto t = desk.NewTimer(1000, [&] {
    if (desk.NowMs() == 3000) window->Destroy();
  });
  EXPECT_EQ(desk.RunMessageLoop(), 0);
  EXPECT_EQ(desk.ClosedAtMs(), 3000u);

  SimDesktop idle(10, 10);
  EXPECT_EQ(idle.RunMessageLoop(), 0);  // no window: returns at once
}

TEST(SimStrip, MovingUncoversTheDesktopAndCopiesWhatTheScreenShows) {
  SimDesktop desk(40, 30, [](int x, int y) { return MakeArgb(255, x, y, 7); });
  const Argb snow = MakeArgb(255, 255, 255, 255);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) desk.Memory().SetScreenPixel(x, y, snow);

  auto strip = desk.NewStrip();
  strip->SetBounds(0, 0, 40, 10);
  EXPECT_EQ(desk.ScreenshotPixel(5, 5), snow);  // hidden until shown
  strip->Show();
  EXPECT_EQ(desk.ScreenshotPixel(5, 5), kButtonFace);
  EXPECT_EQ(desk.ScreenshotPixel(5, 10), snow);

  strip->SetTop(10);
  EXPECT_EQ(desk.ScreenshotPixel(5, 5), MakeArgb(255, 5, 5, 7));  // the desktop again
  EXPECT_EQ(desk.ScreenshotPixel(5, 12), kButtonFace);            // its pixels moved with it
  strip->CopyFromScreen(0, 20, 40, 10);
  EXPECT_EQ(desk.ScreenshotPixel(5, 12), snow);

  // A copy from beyond the screen leaves those pixels as they were.
  strip->CopyFromScreen(-20, 25, 40, 10);
  EXPECT_EQ(desk.ScreenshotPixel(25, 10), snow);
  EXPECT_EQ(desk.ScreenshotPixel(3, 10), snow);

  strip->Close();
  EXPECT_EQ(desk.ScreenshotPixel(5, 12), MakeArgb(255, 5, 12, 7));
  EXPECT_EQ(desk.ScreenshotPixel(5, 22), snow);
  EXPECT_EQ(desk.LiveStrips(), 1);
  strip.reset();
  EXPECT_EQ(desk.LiveStrips(), 0);
}

struct LayoutCase {
  const char* name;
  std::vector<PixelRect> given;
  std::vector<PixelRect> monitors;  // as the desktop lists them
  PixelRect box;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class SimMonitors : public ::testing::TestWithParam<LayoutCase> {};

// The primary is the first monitor at (0, 0), listed first; without one the
// first given is the primary and everything moves so it lands at (0, 0).
TEST_P(SimMonitors, LayoutAndScreen) {
  SimDesktop desk(GetParam().given);
  EXPECT_EQ(desk.Monitors(), GetParam().monitors);
  const PixelRect box = desk.VirtualScreen();
  EXPECT_EQ(box, GetParam().box);
  EXPECT_EQ(desk.Memory().Left(), box.left);
  EXPECT_EQ(desk.Memory().Top(), box.top);
  EXPECT_EQ(desk.Screenshot().size(), static_cast<std::size_t>(box.width) * box.height);
  EXPECT_EQ(desk.GetScreen().Width(), desk.Monitors().front().width);
  EXPECT_EQ(desk.GetScreen().Height(), desk.Monitors().front().height);
  // Each monitor shows its own desktop picture; the rest is plain.
  for (const PixelRect& m : desk.Monitors()) {
    EXPECT_EQ(desk.ScreenshotPixel(m.left, m.top), DefaultDesktop(0, 0, m.width, m.height) | 0xFF000000u);
    EXPECT_EQ(desk.ScreenshotPixel(m.left + m.width - 1, m.top + m.height - 1),
              DefaultDesktop(m.width - 1, m.height - 1, m.width, m.height) | 0xFF000000u);
  }
  for (int y = box.top; y < box.top + box.height; ++y)
    for (int x = box.left; x < box.left + box.width; ++x)
      if (!desk.OnMonitor(x, y)) {
        ASSERT_EQ(desk.ScreenshotPixel(x, y), kOutsideMonitors) << x << ',' << y;
      }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SimMonitors,
    ::testing::Values(
        LayoutCase{"One", {{0, 0, 64, 48}}, {{0, 0, 64, 48}}, {0, 0, 64, 48}},
        LayoutCase{"LeftHigher", {{0, 0, 64, 40}, {-50, -10, 50, 30}}, {{0, 0, 64, 40}, {-50, -10, 50, 30}}, {-50, -10, 114, 50}},
        LayoutCase{"PrimaryListedLater", {{64, 0, 20, 90}, {0, 0, 64, 40}}, {{0, 0, 64, 40}, {64, 0, 20, 90}}, {0, 0, 84, 90}},
        LayoutCase{"NoneAtTheOrigin", {{10, 20, 30, 30}, {40, 0, 10, 10}}, {{0, 0, 30, 30}, {30, -20, 10, 10}}, {0, -20, 40, 50}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// A monitor's screen: its size, drawing placed at its corner and clipped to
// it; the primary screen's drawing stays on the primary.
TEST(SimMonitors, DrawingStaysOnItsMonitor) {
  SimDesktop desk({{0, 0, 20, 20}, {-10, 20, 10, 10}});
  auto left = desk.NewMonitorScreen(desk.Monitors()[1]);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->Width(), 10);
  EXPECT_EQ(left->Height(), 10);
  const Argb white = MakeArgb(255, 255, 255, 255);
  auto bitmap = left->NewBitmap(30, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) bitmap->SetPixel(x, y, white);
  left->NewGraphics()->DrawImage(bitmap.get(), -5, -5, 30, 30);
  desk.GetScreen().NewGraphics()->DrawImage(bitmap.get(), 5, 5, 30, 30);
  EXPECT_EQ(desk.Memory().DrawCount(), 2);

  const PixelRect box = desk.VirtualScreen();
  int white0 = 0, white1 = 0;
  for (int y = box.top; y < box.top + box.height; ++y)
    for (int x = box.left; x < box.left + box.width; ++x) {
      const bool isWhite = desk.ScreenshotPixel(x, y) == white;
      if (!desk.OnMonitor(x, y)) {
        EXPECT_FALSE(isWhite) << x << ',' << y;
      }
      if (isWhite) ++(x < 0 ? white1 : white0);
    }
  EXPECT_EQ(white1, 100);      // the whole left monitor, nothing beside it
  EXPECT_EQ(white0, 15 * 15);  // the primary from (5, 5) on
}

// A new layout: the screen becomes the new box and shows the desktop again;
// the primary screen (the same object) has the new size; an open saver
// window hears of it.
TEST(SimMonitors, ANewLayoutReachesTheSaverWindow) {
  SimDesktop desk(40, 30);
  NullEventsWithDisplay events;
  auto window = desk.NewSaverWindow(events);
  Screen& primary = desk.GetScreen();
  desk.Memory().SetScreenPixel(3, 3, MakeArgb(255, 255, 255, 255));
  desk.SetMonitors({{0, 0, 50, 20}, {0, -15, 30, 15}});
  EXPECT_EQ(events.displayChanges, 1);
  EXPECT_EQ(&desk.GetScreen(), &primary);
  EXPECT_EQ(primary.Width(), 50);
  EXPECT_EQ(primary.Height(), 20);
  EXPECT_EQ(desk.VirtualScreen(), (PixelRect{0, -15, 50, 35}));
  EXPECT_EQ(desk.ScreenshotPixel(3, 3), DefaultDesktop(3, 3, 50, 20) | 0xFF000000u);
  window->Destroy();
  desk.SetMonitors({{0, 0, 40, 30}});
  EXPECT_EQ(events.displayChanges, 1);  // the loop has ended
}

}  // namespace
}  // namespace ollindra::sim
