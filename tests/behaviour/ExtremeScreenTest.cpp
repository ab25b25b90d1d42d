// Extreme screens on the simulated desktop: a single pixel, a one-pixel
// column and row, an 8K screen, and tall screens whose rings need many
// slots. Each runs a whole pattern to its wipe, the wipe to its end, then
// an Escape exit. The grids abort on a bad index and the sanitizer build
// catches any other stray access; the picture is checked where it is cheap:
// after a wipe the screen is the desktop again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/Rigs.h"

namespace ollindra::testing {
namespace {

struct ExtremeCase {
  const char* name;
  int width, height;
  std::uint32_t size, algorithm;
  bool manyRingSlots = false;  // the rings need more than 201 slots
  bool nativeOnly = false;     // too slow for the sanitizer build
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const ExtremeCase& c, std::ostream* os) { *os << c.name; }

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// True when the screen, as one sees it, is the desktop picture everywhere.
bool ScreenIsDesktop(SaverRig& rig) {
  const sim::MemoryScreen& screen = rig.desk.Memory();
  if (rig.desk.LiveStrips() != 0) return false;  // the screen alone is what one sees
  for (int y = 0; y < screen.Height(); ++y)
    for (int x = 0; x < screen.Width(); ++x)
      if (screen.Pixel(x, y) != (screen.DesktopPixel(x, y) | 0xFF000000u)) return false;
  return true;
}

class ExtremeScreen : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(ExtremeScreen, APatternItsWipeAndAnEscapeExit) {
  const ExtremeCase& c = GetParam();
  if (c.nativeOnly && kSanitized) GTEST_SKIP() << "minutes under the sanitizers; runs natively";
  SaverRig rig(c.width, c.height);
  rig.StoreSettings({{"Size", c.size}, {"Algorithm", c.algorithm}, {"Fast", 50}});
  SaverWindow& saver = rig.Start();
  ASSERT_LE(rig.Field().GridRows, kMaxGridRows);
  ASSERT_LE(rig.Field().FlakeSize, c.width);
  if (c.manyRingSlots) {
    ASSERT_GT(6 * (rig.Field().GridRows / 2) + 1, 201);
  }

  // The pattern runs to completion, which starts a wipe on its own.
  ASSERT_TRUE(
      rig.desk.AdvanceUntil([&] { return saver.Monitors().Leader().CurrentStrip() != nullptr; }, 60ull * 60 * 1000))
      << "the pattern never completed";
  EXPECT_FALSE(saver.SnowTimer().Enabled());
  EXPECT_EQ(rig.desk.Memory().LiveGraphics(), 1);

  ASSERT_TRUE(rig.RunWipeToEnd(60ull * 60 * 1000));
  EXPECT_TRUE(saver.SnowTimer().Enabled());
  EXPECT_TRUE(ScreenIsDesktop(rig));

  // Some snow of the next pattern, then Escape.
  rig.desk.AdvanceMs(500);
  rig.desk.PressKey(Key::Escape);
  EXPECT_TRUE(rig.Saver().ExitPending());
  ASSERT_TRUE(rig.desk.AdvanceUntil([&] { return rig.desk.LoopEnded(); }, 60ull * 60 * 1000));
  EXPECT_FALSE(saver.IsOpen());
  EXPECT_EQ(rig.desk.ScreenSaverRunningCalls(), (std::vector<bool>{true, false}));
  EXPECT_TRUE(ScreenIsDesktop(rig));
  EXPECT_EQ(rig.desk.LiveStrips(), 0);
  EXPECT_TRUE(rig.desk.Errors().shown.empty());
}

// The 8K screen runs pattern 12, whose ring mask leaves out cells: its
// flakes are 256 and 768 pixels wide and slow to render, and pattern 0 at
// Size 20 takes three times as long. Its Size 20 case (768-pixel flakes)
// runs natively only.
INSTANTIATE_TEST_SUITE_P(
    Screens, ExtremeScreen,
    ::testing::Values(ExtremeCase{"OnePixel_Size0", 1, 1, 0, 12}, ExtremeCase{"OnePixel_Size20", 1, 1, 20, 3},
                      ExtremeCase{"OnePixelWide_Size0", 1, 4320, 0, 12},
                      ExtremeCase{"OnePixelWide_Size20", 1, 4320, 20, 3},
                      ExtremeCase{"OnePixelHigh_Size0", 7680, 1, 0, 12},
                      ExtremeCase{"OnePixelHigh_Size20", 7680, 1, 20, 3},
                      ExtremeCase{"EightK_Size0", 7680, 4320, 0, 12}, ExtremeCase{"EightK_Size20", 7680, 4320, 20, 12, false, true},
                      ExtremeCase{"Tall_Size0_Pattern3", 1080, 2430, 0, 3, true},
                      ExtremeCase{"Tall_Size0_Pattern12", 1080, 2430, 0, 12, true}),
    [](const ::testing::TestParamInfo<ExtremeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ollindra::testing
