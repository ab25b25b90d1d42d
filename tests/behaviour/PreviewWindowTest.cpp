// The preview window's behaviour on a virtual clock: the drawing thread asks
// for a repaint every 10 ms, the window's thread paints at most every 30 ms,
// a flake comes every fifth paint; a key the password check allows ends the
// preview through the drawing thread, a refused key and the mouse do not.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/SnowField.h"
#include "platform/sim/MemoryScreen.h"
#include "platform/sim/SimPreviewWindow.h"
#include "preview/PreviewEngine.h"
#include "preview/PreviewWindow.h"
#include "tests/CasePrinting.h"

namespace ollindra::testing {
namespace {

constexpr std::uint64_t kPreviewSeed = 20240611;

// The preview in a simulated window, started at virtual time 0, noting the
// moment of every flake step. Members go bottom up: the behaviour (whose
// bitmap belongs to the window's surface), the field, then the window.
struct PreviewRig {
  sim::SimPreviewWindow window;
  SnowField field;
  PreviewWindow preview{field, window};
  std::vector<std::uint64_t> flakes;

  PreviewRig(int width, int height) : window(width, height) {
    window.SetClockSeed(kPreviewSeed);
    // A flake step resets the paint count from 5; the paint that runs it
    // then counts itself.
    window.afterEvent = [this, before = 0]() mutable {
      const int now = preview.Animation().PaintCount;
      if (before == 5 && now == 1) flakes.push_back(window.NowMs());
      before = now;
    };
    window.Start(preview);
  }
};

std::vector<std::uint64_t> Every(std::uint64_t first, std::uint64_t step, std::uint64_t last) {
  std::vector<std::uint64_t> times;
  for (std::uint64_t t = first; t <= last; t += step) times.push_back(t);
  return times;
}

TEST(PreviewPacing, RepaintsAskedEvery10msPaintedEvery30msAFlakeEveryFifthPaint) {
  PreviewRig rig(152, 112);
  rig.window.AdvanceMs(1000);

  // The window is created needing a paint, and the drawing thread's
  // UpdateWindow waits for it (pause included) before the set-up; from then
  // on the window is never left valid, so the paints follow the pause.
  EXPECT_EQ(rig.window.PaintTimes(), Every(0, 30, 990));
  EXPECT_EQ(rig.window.InvalidateTimes(), Every(30, 10, 1000));
  // The first paint came before set-up and drew nothing.
  EXPECT_EQ(rig.window.Surface().DrawCount(), static_cast<long long>(rig.window.PaintTimes().size()) - 1);
  // Paint 6 after set-up (at 30 ms) is the first flake, then every fifth.
  EXPECT_EQ(rig.flakes, Every(180, 150, 1000));
  EXPECT_EQ(rig.preview.Animation().RingPos, 6);
  EXPECT_FALSE(rig.window.LoopEnded());
  EXPECT_EQ(rig.window.PasswordChecks(), 0);
}

TEST(PreviewPacing, TheWindowShowsWhatItsPaintsDraw) {
  PreviewRig rig(152, 112);
  rig.window.AdvanceMs(2000);
  const auto draws = static_cast<int>(rig.window.PaintTimes().size()) - 1;
  ASSERT_GT(rig.flakes.size(), 10u);

  // The same paints straight on the animation, from the same seed, onto a
  // window that starts black.
  sim::MemoryScreen model(152, 112, [](int, int) { return sim::kPreviewWindowBeneath; });
  SnowField f;
  PreviewField p;
  f.Rng.Seed(kPreviewSeed);
  PreviewSetUp(f, p, 152, 112, [&model](int w, int h) { return model.NewBitmap(w, h); });
  const auto graphics = model.NewGraphics();
  for (int i = 0; i < draws; ++i) PreviewPaint(f, p, *graphics);

  EXPECT_EQ(p.RingPos, rig.preview.Animation().RingPos);
  EXPECT_EQ(rig.window.Surface().Pixels(), model.Pixels());
}

// --- How it ends, and how it does not ------------------------------------------

enum class Input { Key, Mouse };

struct InputAt {
  std::uint64_t ms;
  Input input;
  bool mayEnd = true;  // the password check's answer to a key
};

struct EndCase {
  const char* name;
  std::vector<InputAt> inputs;
  std::optional<std::uint64_t> endedAt;
  int passwordChecks;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class PreviewEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(PreviewEndTest, OnlyAKeyThePasswordCheckAllowsEndsIt) {
  const EndCase& c = GetParam();
  PreviewRig rig(152, 112);
  for (const InputAt& in : c.inputs) {
    rig.window.AdvanceMs(in.ms - rig.window.NowMs());
    rig.window.SetPasswordAnswer(in.mayEnd);
    if (in.input == Input::Key)
      rig.window.PressKey();
    else
      rig.window.MoveMouse();
  }
  rig.window.AdvanceMs(3000 - rig.window.NowMs());

  EXPECT_EQ(rig.window.EndedAtMs(), c.endedAt);
  EXPECT_EQ(rig.window.LoopEnded(), c.endedAt.has_value());
  EXPECT_EQ(rig.window.PasswordChecks(), c.passwordChecks);
  if (c.endedAt) {
    // The drawing thread saw the answer at its next round and posted
    // WM_DESTROY instead of a repaint request; nothing ran after the loop.
    EXPECT_TRUE(rig.window.DrawingThreadEnded());
    EXPECT_EQ(rig.window.InvalidateTimes().back(), *c.endedAt - 30);
    EXPECT_LT(rig.window.PaintTimes().back(), *c.endedAt);
    EXPECT_EQ(rig.window.NowMs(), *c.endedAt);
  } else {
    EXPECT_FALSE(rig.window.DrawingThreadEnded());
    EXPECT_EQ(rig.window.PaintTimes().back(), 3000u);
  }
}

// A key waits for the paint pause under way: posted at 500 ms, during the
// paint of 480 ms, it is answered at 510 ms; the drawing thread, which went
// first at 510, sees it at 520; WM_DESTROY waits for the pause of the paint
// at 510 and ends the loop at 540.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PreviewEndTest,
    ::testing::Values(EndCase{"KeyAllowed", {{500, Input::Key, true}}, 540, 1},
                      EndCase{"KeyRefused", {{500, Input::Key, false}}, std::nullopt, 1},
                      EndCase{"Mouse", {{500, Input::Mouse}, {1700, Input::Mouse}}, std::nullopt, 0},
                      EndCase{"RefusedThenAllowed", {{500, Input::Key, false}, {1000, Input::Key, true}}, 1050, 2},
                      EndCase{"MouseThenKey", {{400, Input::Mouse}, {1000, Input::Key, true}}, 1050, 1},
                      // During the first paint, before set-up: answered at
                      // 30 ms, seen by the first round at 40 ms.
                      EndCase{"KeyBeforeSetUp", {{5, Input::Key, true}}, 60, 1}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// Windows the animation cannot fill keep the same pacing and never fail.
class PreviewOddWindowPacingTest : public ::testing::TestWithParam<PixelRect> {};

TEST_P(PreviewOddWindowPacingTest, KeepsPacing) {
  PreviewRig rig(GetParam().width, GetParam().height);
  rig.window.AdvanceMs(2000);
  EXPECT_EQ(rig.window.PaintTimes(), Every(0, 30, 1980));
  EXPECT_EQ(rig.flakes, Every(180, 150, 2000));
  rig.window.PressKey();
  rig.window.AdvanceMs(100);
  EXPECT_TRUE(rig.window.LoopEnded());
}

INSTANTIATE_TEST_SUITE_P(Windows, PreviewOddWindowPacingTest,
                         ::testing::Values(PixelRect{0, 0, 0, 0}, PixelRect{0, 0, 5, 5}, PixelRect{0, 0, 100, 0},
                                           PixelRect{0, 0, 11, 100}, PixelRect{0, 0, -3, 40},
                                           PixelRect{0, 0, 178, 320}));

TEST(PreviewWindowSize, TheParentsOrWithoutOneThePopups) {
  EXPECT_EQ(PreviewWindowSize(PixelRect{0, 0, 200, 150}).width, 200);
  EXPECT_EQ(PreviewWindowSize(PixelRect{0, 0, 200, 150}).height, 150);
  EXPECT_EQ(PreviewWindowSize(std::nullopt).width, 152);
  EXPECT_EQ(PreviewWindowSize(std::nullopt).height, 112);
}

}  // namespace
}  // namespace ollindra::testing
