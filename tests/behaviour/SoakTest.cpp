// Long runs on the simulated desktop: hours of virtual time in run mode with
// a random pattern at every layout, and a settings-window session whose
// sliders are dragged across their ranges again and again. After every wipe
// the live objects are back at their steady counts, and the process's
// resident memory stays flat once warmed up.
//
// OLLINDRA_SOAK_HOURS sets the run mode's virtual hours (default 1, about
// 10 s natively; a quarter hour in a sanitizer build); the day-long run is
//   OLLINDRA_SOAK_HOURS=24 build/<dir>/tests/behaviour_tests --gtest_filter='Soak*'
// OLLINDRA_SOAK_ROUNDS sets the settings session's rounds (default 100; 25 in
// a sanitizer build).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/sim/SimControls.h"
#include "settingswindow/SettingsWindow.h"
#include "tests/Rigs.h"

#if defined(__SANITIZE_ADDRESS__)
#define OLLINDRA_SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OLLINDRA_SOAK_SANITIZED 1
#endif
#endif

namespace ollindra::testing {
namespace {

#ifdef OLLINDRA_SOAK_SANITIZED
constexpr double kDefaultHours = 0.25;
constexpr double kDefaultRounds = 25;
#else
constexpr double kDefaultHours = 1;
constexpr double kDefaultRounds = 100;
#endif

double EnvNumber(const char* name, double fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  return end != text && value > 0 ? value : fallback;
}

// The resident size in KiB, or -1 where it cannot be read (no /proc, or a
// sanitizer build whose shadow memory and quarantine make it meaningless).
long long ResidentKiB() {
#ifdef OLLINDRA_SOAK_SANITIZED
  return -1;
#else
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  if (!file) return -1;
  long long size = 0, resident = 0;
  const int read = std::fscanf(file, "%lld %lld", &size, &resident);
  std::fclose(file);
  return read == 2 ? resident * 4 : -1;  // 4 KiB pages
#endif
}

// Growth allowed in the resident size after warm-up: room for the
// allocator's own slack, far below what a leak per wipe would add up to.
constexpr long long kResidentSlackKiB = 4 * 1024;

// The live objects at one moment.
struct LiveCounts {
  int bitmaps = 0, graphics = 0, strips = 0, timers = 0;
  bool operator==(const LiveCounts& o) const {
    return bitmaps == o.bitmaps && graphics == o.graphics && strips == o.strips && timers == o.timers;
  }
};

LiveCounts Count(sim::SimDesktop& desk) {
  return {desk.Memory().LiveBitmaps(), desk.Memory().LiveGraphics(), desk.LiveStrips(), desk.LiveTimers()};
}

std::string Show(const LiveCounts& c) {
  return "bitmaps " + std::to_string(c.bitmaps) + ", graphics " + std::to_string(c.graphics) + ", strips " +
         std::to_string(c.strips) + ", timers " + std::to_string(c.timers);
}

// Watches the wipes' ends: each must leave the counts at `steady`.
struct WipeWatch {
  LiveCounts steady;
  bool wiping = false;
  long long wipes = 0, bad = 0;
  std::string firstBad;

  // Call after each event with whether a wipe runs now.
  void After(bool wipingNow, const LiveCounts& now) {
    if (wiping && !wipingNow) {
      ++wipes;
      if (!(now == steady) && bad++ == 0) firstBad = "after wipe " + std::to_string(wipes) + ": " + Show(now);
    }
    wiping = wipingNow;
  }
};

// Samples the resident size; the first sample after warm-up is the base.
struct ResidentWatch {
  long long start = ResidentKiB(), base = -1, most = -1, last = -1;
  void Sample(bool warm) {
    last = ResidentKiB();
    if (last < 0 || !warm) return;
    if (base < 0) base = last;
    most = std::max(most, last);
  }
  void Check() const {
    if (base < 0) return;
    EXPECT_LE(most - base, kResidentSlackKiB) << "resident KiB after warm-up " << base << ", at most " << most;
  }
};

TEST(SoakRunMode, HoursOfRandomPatternsLeaveNothingBehind) {
  const double hours = EnvNumber("OLLINDRA_SOAK_HOURS", kDefaultHours);
  const auto wallStart = std::chrono::steady_clock::now();
  ResidentWatch resident;

  SaverRig rig(320, 180);
  rig.StoreSettings({{"Rands_Algorithm", 1}, {"Fast", 50}});
  SaverWindow& saver = rig.Start();
  // The saver at rest between wipes: its sprite bitmap, its graphics, no
  // strip, the snow timer.
  WipeWatch watch;
  watch.steady = Count(rig.desk);
  ASSERT_EQ(watch.steady, (LiveCounts{1, 1, 0, 1}));
  std::vector<long long> patterns(13, 0);
  rig.desk.afterEvent = [&] {
    const bool now = saver.Monitors().Leader().CurrentStrip() != nullptr;
    if (now && !watch.wiping) ++patterns.at(rig.CurrentSettings().Algorithm);
    watch.After(now, Count(rig.desk));
  };

  // Virtual time in steps of a quarter hour; the first quarter of the run
  // warms up.
  const std::uint64_t totalMs = static_cast<std::uint64_t>(hours * 3600.0 * 1000.0);
  const std::uint64_t stepMs = 15 * 60 * 1000;
  for (std::uint64_t done = 0; done < totalMs && !rig.desk.LoopEnded();) {
    const std::uint64_t step = std::min(stepMs, totalMs - done);
    rig.desk.AdvanceMs(step);
    done += step;
    resident.Sample(done >= totalMs / 4);
  }

  EXPECT_TRUE(saver.IsOpen());
  EXPECT_EQ(rig.desk.NowMs(), totalMs);
  EXPECT_EQ(watch.bad, 0) << watch.firstBad;
  EXPECT_GE(watch.wipes, static_cast<long long>(hours * 60));  // several patterns a minute on this screen
  EXPECT_GE(std::count_if(patterns.begin(), patterns.end(), [](long long n) { return n > 0; }), 4);
  EXPECT_TRUE(rig.desk.Errors().shown.empty());
  EXPECT_EQ(rig.desk.ScreenSaverRunningCalls(), std::vector<bool>{true});
  resident.Check();

  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::printf("[ soak     ] %.2f virtual hours, %lld wipes, steady %s, resident KiB start %lld end %lld "
              "(after warm-up %lld, most %lld), %.1f s wall\n",
              hours, watch.wipes, Show(watch.steady).c_str(), resident.start, resident.last, resident.base,
              resident.most, wall);
  std::printf("[ soak     ] wipes by pattern:");
  for (long long n : patterns) std::printf(" %lld", n);
  std::printf("\n");
}

// The settings window over the live saver: every slider dragged across its
// whole range and back, round after round, with "UpScreen" pressed between
// the drags and some snow now and then. Each time the wipes have run out,
// the counts are the steady ones.
TEST(SoakSettingsMode, SlidersDraggedAcrossTheirRangesAgainAndAgain) {
  const int rounds = static_cast<int>(EnvNumber("OLLINDRA_SOAK_ROUNDS", kDefaultRounds));
  const auto wallStart = std::chrono::steady_clock::now();
  ResidentWatch resident;

  SettingsRig rig(320, 180);
  rig.StoreSettings();
  rig.Start();
  sim::SimDesktop& desk = rig.desk;
  std::unique_ptr<SettingsWindow>& settings = rig.settings;
  SaverWindow& saver = rig.Saver();
  sim::SimForm& form = rig.Form();
  TrackBar* bars[] = {&settings->AlgorithmSlider(), &settings->SizeSlider(), &settings->OpacitySlider(),
                      &settings->SpeedSlider(), &settings->ColorSlider()};

  const LiveCounts steady = Count(desk);
  ASSERT_EQ(steady, (LiveCounts{1, 1, 0, 1}));
  long long settled = 0, bad = 0, drags = 0, upScreens = 0;
  std::string firstBad;
  auto settle = [&] {
    // Every strip gone, the older ones included (a strip the saver started
    // itself steps at 30 ms and may outlast a newer one at 15 ms).
    ASSERT_TRUE(desk.AdvanceUntil([&] { return desk.LiveStrips() == 0; }, 10ull * 60 * 1000));
    ++settled;
    const LiveCounts now = Count(desk);
    if (!(now == steady) && bad++ == 0) firstBad = "round settle " + std::to_string(settled) + ": " + Show(now);
  };

  for (int round = 0; round < rounds; ++round) {
    for (TrackBar* bar : bars) {
      auto& sim = dynamic_cast<sim::SimTrackBar&>(*bar);
      std::vector<int> up, down;
      for (int p = sim.Min(); p <= sim.Max(); ++p) up.push_back(p);
      for (int p = sim.Max(); p >= sim.Min(); --p) down.push_back(p);
      sim.Drag(up);
      desk.AdvanceMs(7);
      ASSERT_TRUE(form.ClickButton("UpScreen"));
      ++upScreens;
      sim.Drag(down);
      drags += 2;
      desk.AdvanceMs(3);
      ASSERT_TRUE(form.ClickButton("UpScreen"));
      ++upScreens;
    }
    // Settings of this round's own, so the snow between rounds varies.
    dynamic_cast<sim::SimTrackBar&>(settings->SizeSlider()).Drag({round % 21});
    dynamic_cast<sim::SimTrackBar&>(settings->SpeedSlider()).Drag({50});
    settle();
    desk.AdvanceMs(2000);
    resident.Sample(round >= rounds / 4);
  }

  EXPECT_FALSE(desk.LoopEnded());
  EXPECT_TRUE(saver.IsOpen());
  EXPECT_EQ(bad, 0) << firstBad;
  EXPECT_TRUE(desk.Errors().shown.empty());
  resident.Check();

  // The exit still works at the end of it all.
  ASSERT_TRUE(form.ClickButton("Close"));
  ASSERT_TRUE(desk.AdvanceUntil([&] { return desk.LoopEnded(); }, 10ull * 60 * 1000));
  EXPECT_EQ(desk.LiveStrips(), 0);

  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::printf("[ soak     ] %d rounds, %lld drags, %lld UpScreen, steady %s, resident KiB start %lld end %lld "
              "(after warm-up %lld, most %lld), %.1f s wall\n",
              rounds, drags, upScreens, Show(steady).c_str(), resident.start, resident.last, resident.base,
              resident.most, wall);
  settings.reset();
}

}  // namespace
}  // namespace ollindra::testing
