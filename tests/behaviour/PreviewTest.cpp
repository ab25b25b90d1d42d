#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/Random.h"
#include "platform/sim/MemoryScreen.h"
#include "preview/PreviewEngine.h"

namespace ollindra {
namespace {

// The preview's state set up for a window of the given size, with bitmaps from
// the in-memory screen.
struct Preview {
  sim::MemoryScreen screen{1, 1, [](int, int) { return Argb{0}; }};
  SnowField f;
  PreviewField p;

  Preview(int width, int height, std::uint64_t seed = 7) {
    f.Rng.Seed(seed);
    PreviewSetUp(f, p, width, height, [this](int w, int h) { return screen.NewBitmap(w, h); });
  }

  const sim::MemoryBitmap& Bitmap() const { return static_cast<const sim::MemoryBitmap&>(*p.PreviewBitmap); }
  Argb Pixel(int x, int y) const { return Bitmap().Pixel(x, y); }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) PreviewStep(f, p);
  }
};

// Remembers each draw.
class RecordingGraphics final : public Graphics {
 public:
  struct Call {
    const ollindra::Bitmap* bitmap;
    int left, top, width, height;
  };
  void DrawImage(const ollindra::Bitmap* bitmap, int left, int top, int width, int height) override {
    calls.push_back({bitmap, left, top, width, height});
  }
  std::vector<Call> calls;
};

using Slot = std::pair<int, int>;
Slot SlotAt(const PreviewField& p, int i) { return {p.RingX[i], p.RingY[i]}; }

TEST(PreviewLayoutTest, UsualWindowOf152By112) {
  Preview v(152, 112);
  EXPECT_EQ(v.f.GridCols, 12);
  EXPECT_EQ(v.f.GridRows, 9);  // Round(1344 / 152) = Round(8.84)
  EXPECT_EQ(v.f.CellSize, 12);
  EXPECT_EQ(v.f.FlakeSize, 12);
  EXPECT_EQ(v.p.RingLast, 64);
  EXPECT_EQ(v.p.RingPos, 0);
  EXPECT_EQ(SlotAt(v.p, 0), Slot(70, 50));
  // Ring 1, clockwise on the screen from the right of the centre; its last
  // slot falls back on its first.
  const std::vector<Slot> ring1 = {{82, 50}, {76, 60}, {64, 60}, {58, 50}, {64, 40}, {76, 40}, {82, 50}};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(SlotAt(v.p, 1 + k), ring1[k]) << "slot " << 1 + k;
  EXPECT_EQ(SlotAt(v.p, 8), Slot(94, 50));

  // Every flake lies inside the bitmap: x 22..129, y 2..109.
  const int* begin = v.p.RingX.data();
  EXPECT_EQ(*std::min_element(begin, begin + 65), 22);
  EXPECT_EQ(*std::max_element(begin, begin + 65) + 11, 129);
  begin = v.p.RingY.data();
  EXPECT_EQ(*std::min_element(begin, begin + 65), 2);
  EXPECT_EQ(*std::max_element(begin, begin + 65) + 11, 109);
}

TEST(PreviewLayoutTest, SquareWindowReachesPastTheEdges) {
  Preview v(100, 100);
  EXPECT_EQ(v.f.GridRows, 12);
  EXPECT_EQ(v.f.CellSize, 8);
  EXPECT_EQ(v.p.RingLast, 132);
  for (const auto* ring : {&v.p.RingX, &v.p.RingY}) {
    EXPECT_EQ(*std::min_element(ring->begin(), ring->begin() + 133), -2);
    EXPECT_EQ(*std::max_element(ring->begin(), ring->begin() + 133) + 7, 101);
  }
}

TEST(PreviewLayoutTest, OddWidthRoundsTheHalfToEven) {
  // 151 / 2 - 12 / 2 = 69.5, which rounds to 70.
  Preview v(151, 112);
  EXPECT_EQ(v.f.CellSize, 12);
  EXPECT_EQ(v.p.RingX[0], 70);
}

TEST(PreviewLayoutTest, SetUpFillsTheBitmapWithTheBackground) {
  Preview v(152, 112);
  ASSERT_EQ(v.Bitmap().Width(), 152);
  ASSERT_EQ(v.Bitmap().Height(), 112);
  EXPECT_EQ(kPreviewBackground, 0xFF00CCFFu);
  for (int y = 0; y < 112; ++y)
    for (int x = 0; x < 152; ++x) ASSERT_EQ(v.Pixel(x, y), kPreviewBackground) << x << ',' << y;
  EXPECT_TRUE(v.p.Ready.load());
}

// Rings 0..G hold (G + 1)(3G + 1) slots. A 120-pixel-wide window 20G high has
// GridRows 2G.
class RingCountTest : public ::testing::TestWithParam<int> {};

TEST_P(RingCountTest, RingsZeroToGHoldTheirSlots) {
  const int g = GetParam();
  Preview v(120, 20 * g);
  EXPECT_EQ(v.f.GridRows, 2 * g);
  EXPECT_EQ(v.p.RingLast + 1, (g + 1) * (3 * g + 1));
  // Each ring starts right of the centre, g cells out.
  const int first = g * (3 * g - 2);  // slots before ring g: g(3g - 2)
  EXPECT_EQ(v.p.RingX[first], 60 - 5 + 10 * g);
  EXPECT_EQ(v.p.RingY[first], 10 * g - 5);
}

INSTANTIATE_TEST_SUITE_P(Rings, RingCountTest, ::testing::Range(0, 11));

// --- Degenerate windows ------------------------------------------------------

struct OddWindow {
  int width, height;
  int gridRows, cellSize, ringLast;
  int steps;  // flake steps to run through the layout and into the next series
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const OddWindow& w, std::ostream* os) { *os << w.width << "x" << w.height; }

class PreviewOddWindowTest : public ::testing::TestWithParam<OddWindow> {};

TEST_P(PreviewOddWindowTest, LaysOutAndStepsWithinBounds) {
  const OddWindow& c = GetParam();
  Preview v(c.width, c.height);
  EXPECT_EQ(v.f.GridRows, c.gridRows);
  EXPECT_EQ(v.f.CellSize, c.cellSize);
  EXPECT_EQ(v.f.FlakeSize, c.cellSize);
  EXPECT_EQ(v.p.RingLast, c.ringLast);
  ASSERT_LT(v.p.RingLast, kPreviewSlots);
  EXPECT_EQ(v.Bitmap().Width(), std::max(c.width, 0));
  EXPECT_EQ(v.Bitmap().Height(), std::max(c.height, 0));

  v.Steps(c.steps);
  EXPECT_EQ(v.p.RingPos, c.steps % (c.ringLast + 1));

  RecordingGraphics g;
  for (int i = 0; i < 6; ++i) PreviewPaint(v.f, v.p, g);
  EXPECT_EQ(g.calls.size(), 6u);

  // No room for a flake: every series shows the background alone.
  if (c.cellSize == 0) {
    for (int y = 0; y < v.Bitmap().Height(); ++y)
      for (int x = 0; x < v.Bitmap().Width(); ++x) ASSERT_EQ(v.Pixel(x, y), kPreviewBackground);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PreviewOddWindowTest,
    ::testing::Values(
        OddWindow{0, 0, 0, 0, 0, 3},          // nothing at all: the centre slot alone
        OddWindow{0, 100, 0, 0, 0, 3},        // no width: no grid rows
        OddWindow{100, 0, 0, 8, 0, 3},        // no height: one slot, every write refused
        OddWindow{-5, -5, 0, 0, 0, 3},        // a reversed rectangle counts as empty
        OddWindow{11, 100, 109, 0, 340, 342}, // narrower than 12: FlakeSize 0
        OddWindow{1, 1000, 12000, 0, 340, 342},
        OddWindow{12, 1, 1, 1, 0, 3},         // a one-pixel flake
        OddWindow{179, 320, 21, 14, 340, 342},  // ring 10, the last that fits
        OddWindow{178, 320, 22, 14, 340, 342},  // ring 11 would need 408 slots
        OddWindow{100, 1000, 120, 8, 340, 342},
        OddWindow{4096, 4096, 12, 341, 132, 2}));

// --- Flake steps ---------------------------------------------------------------

TEST(PreviewStepTest, FirstStepStartsASeriesWithParametersInOrder) {
  Preview v(152, 112, 99);
  RandomSource r;
  r.Seed(99);
  v.Steps(1);
  const long double driftA = r.Random(1400) / 100000.0L + 0.004L;
  const long double driftB = r.Random(1200) / 100000.0L + 0.005L;
  const long double driftC = r.Random(1000) / 100000.0L + 0.006L;
  const long double paramA = r.Random(1000) / 1000.0L;
  const long double paramB = r.Random(5000) / 10000.0L;
  const long double paramC = r.Random(3000) / 5000.0L;
  EXPECT_EQ(v.f.DriftA, driftA);
  EXPECT_EQ(v.f.DriftB, driftB);
  EXPECT_EQ(v.f.DriftC, driftC);
  // The parameters have drifted once since they were drawn.
  EXPECT_EQ(v.f.ParamA, paramA + driftA);
  EXPECT_EQ(v.f.ParamB, paramB + driftB);
  EXPECT_EQ(v.f.ParamC, paramC + driftC);
  EXPECT_EQ(v.p.RingPos, 1);
}

TEST(PreviewStepTest, FlakeReplacesItsSquareWithWhiteAndThePlaneAlpha) {
  Preview v(152, 112);
  v.Steps(1);
  // Slot 0 is at (70, 50); PlaneA still holds the flake just rendered.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      ASSERT_EQ(v.Pixel(70 + x, 50 + y), MakeArgb(v.f.PlaneA(x, y), 255, 255, 255)) << x << ',' << y;
  // Around the square the background is untouched.
  for (int i = -1; i <= 12; ++i) {
    EXPECT_EQ(v.Pixel(69, 50 + i), kPreviewBackground);
    EXPECT_EQ(v.Pixel(82, 50 + i), kPreviewBackground);
    EXPECT_EQ(v.Pixel(70 + i, 49), kPreviewBackground);
    EXPECT_EQ(v.Pixel(70 + i, 62), kPreviewBackground);
  }
}

TEST(PreviewStepTest, RendersTheWhiteFlakeOfTheCurrentParameters) {
  // 120 x 120: CellSize 10, slot 1 at (65, 55). The step after the series
  // start renders with whatever parameters it finds, before it drifts them.
  Preview v(120, 120);
  ASSERT_EQ(v.f.FlakeSize, 10);
  ASSERT_EQ(SlotAt(v.p, 1), Slot(65, 55));
  v.Steps(1);
  v.f.ParamA = v.f.ParamB = v.f.ParamC = 0.5L;
  v.Steps(1);
  EXPECT_EQ(v.Pixel(65 + 3, 55 + 4), MakeArgb(233, 255, 255, 255));
  EXPECT_EQ(v.Pixel(65 + 7, 55 + 6), MakeArgb(233, 255, 255, 255));  // its mirror image
  EXPECT_EQ(v.Pixel(65 + 5, 55 + 0), MakeArgb(0, 255, 255, 255));    // on the unit circle
  EXPECT_EQ(v.Pixel(65 + 5, 55 + 5), MakeArgb(0, 255, 255, 255));    // the centre's shade is cut
  EXPECT_EQ(v.Pixel(65 + 10, 55 + 4), kPreviewBackground);            // column F is not copied
}

TEST(PreviewStepTest, WrapStartsANewSeriesOnAFreshBackground) {
  Preview v(152, 112, 3);
  v.Steps(65);  // slots 0..64: the whole first series
  EXPECT_EQ(v.p.RingPos, 0);
  // Slot 8's square (94, 50) holds a flake pixel now.
  EXPECT_NE(v.Pixel(94, 50), kPreviewBackground);

  v.Steps(1);
  EXPECT_EQ(v.p.RingPos, 1);
  // Only slot 0's square differs from the background.
  for (int y = 0; y < 112; ++y)
    for (int x = 0; x < 152; ++x)
      if (x < 70 || x >= 82 || y < 50 || y >= 62) {
        ASSERT_EQ(v.Pixel(x, y), kPreviewBackground) << x << ',' << y;
      }
}

TEST(PreviewStepTest, WrapDrawsTheNextParameters) {
  Preview v(152, 112, 11);
  RandomSource r;
  r.Seed(11);
  auto draw = [&r](long double& dA, long double& dB, long double& dC, long double& a, long double& b,
                   long double& c) {
    dA = r.Random(1400) / 100000.0L + 0.004L;
    dB = r.Random(1200) / 100000.0L + 0.005L;
    dC = r.Random(1000) / 100000.0L + 0.006L;
    a = r.Random(1000) / 1000.0L;
    b = r.Random(5000) / 10000.0L;
    c = r.Random(3000) / 5000.0L;
  };
  long double dA, dB, dC, a, b, c;
  draw(dA, dB, dC, a, b, c);
  draw(dA, dB, dC, a, b, c);  // the second series
  v.Steps(66);
  EXPECT_EQ(v.f.DriftA, dA);
  EXPECT_EQ(v.f.DriftB, dB);
  EXPECT_EQ(v.f.DriftC, dC);
  EXPECT_EQ(v.f.ParamA, a + dA);
  EXPECT_EQ(v.f.ParamB, b + dB);
  EXPECT_EQ(v.f.ParamC, c + dC);
}

// A parameter that has passed 1.5 or fallen below 0 turns back at the next
// step: the test looks at the value before the drift is added.
struct BounceCase {
  int which;  // 0 = A, 1 = B, 2 = C
  long double start, drift;
};
void PrintTo(const BounceCase& c, std::ostream* os) { *os << "ABC"[c.which] << " from " << c.start; }

class PreviewBounceTest : public ::testing::TestWithParam<BounceCase> {};

TEST_P(PreviewBounceTest, OvershootsOnceThenTurns) {
  const BounceCase& c = GetParam();
  Preview v(152, 112);
  v.Steps(1);  // past the series start, which would draw new values
  long double* params[] = {&v.f.ParamA, &v.f.ParamB, &v.f.ParamC};
  long double* drifts[] = {&v.f.DriftA, &v.f.DriftB, &v.f.DriftC};
  long double& param = *params[c.which];
  long double& drift = *drifts[c.which];
  param = c.start;
  drift = c.drift;

  v.Steps(1);
  const long double past = c.start + c.drift;
  EXPECT_EQ(param, past);
  EXPECT_EQ(drift, c.drift);

  v.Steps(1);
  EXPECT_EQ(drift, -c.drift);
  EXPECT_EQ(param, past - c.drift);
  EXPECT_NEAR(static_cast<double>(param), static_cast<double>(c.start), 1e-15);

  v.Steps(1);  // inside again: no further turn
  EXPECT_EQ(drift, -c.drift);
}

INSTANTIATE_TEST_SUITE_P(Parameters, PreviewBounceTest,
                         ::testing::Values(BounceCase{0, 1.495L, 0.01L},  // 1.495 -> 1.505 -> 1.495
                                           BounceCase{1, 1.49L, 0.012L},
                                           BounceCase{2, 0.002L, -0.006L},  // below 0 turns too
                                           BounceCase{0, 0.003L, -0.004L}));

TEST(PreviewStepTest, ExactlyOneAndAHalfDoesNotTurn) {
  Preview v(152, 112);
  v.Steps(1);
  v.f.ParamA = 1.5L;
  v.f.DriftA = 0.01L;
  v.Steps(1);
  EXPECT_EQ(v.f.DriftA, 0.01L);
}

// --- Paint ---------------------------------------------------------------------

TEST(PreviewPaintTest, FlakeStepsAtTheSixthPaintAndEveryFifthAfter) {
  Preview v(152, 112);
  RecordingGraphics g;
  std::vector<int> stepsAt;
  int lastPos = v.p.RingPos;
  for (int paint = 1; paint <= 21; ++paint) {
    PreviewPaint(v.f, v.p, g);
    if (v.p.RingPos != lastPos) stepsAt.push_back(paint);
    lastPos = v.p.RingPos;
  }
  EXPECT_EQ(stepsAt, (std::vector<int>{6, 11, 16, 21}));
  ASSERT_EQ(g.calls.size(), 21u);
  for (const auto& call : g.calls) {
    EXPECT_EQ(call.bitmap, v.p.PreviewBitmap.get());
    EXPECT_EQ(call.left, 0);
    EXPECT_EQ(call.top, 0);
    EXPECT_EQ(call.width, 152);
    EXPECT_EQ(call.height, 112);
  }
}

TEST(PreviewPaintTest, NothingHappensBeforeSetUpIsPublished) {
  SnowField f;
  PreviewField p;
  RecordingGraphics g;
  for (int i = 0; i < 7; ++i) PreviewPaint(f, p, g);
  EXPECT_TRUE(g.calls.empty());
  EXPECT_EQ(p.PaintCount, 0);  // such paints do not count toward the first step
  PreviewStep(f, p);
  EXPECT_EQ(p.RingPos, 0);
  EXPECT_EQ(f.DriftA, 0.0L);
}

TEST(PreviewPaintTest, PaintsTheWindowLightBlue) {
  Preview v(152, 112);
  sim::MemoryScreen window(152, 112, [](int, int) { return MakeArgb(255, 0, 0, 0); });
  auto g = window.NewGraphics();
  PreviewPaint(v.f, v.p, *g);
  EXPECT_EQ(window.DrawCount(), 1);
  for (int y = 0; y < 112; y += 7)
    for (int x = 0; x < 152; x += 5) ASSERT_EQ(window.Pixel(x, y), kPreviewBackground);
}

TEST(PreviewPaintTest, NoBitmapDrawsNothingButStillSteps) {
  SnowField f;
  PreviewField p;
  PreviewSetUp(f, p, 152, 112, [](int, int) { return std::unique_ptr<ollindra::Bitmap>(); });
  RecordingGraphics g;
  for (int i = 0; i < 6; ++i) PreviewPaint(f, p, g);
  EXPECT_EQ(p.RingPos, 1);
  ASSERT_EQ(g.calls.size(), 6u);
  EXPECT_EQ(g.calls.back().bitmap, nullptr);
}

}  // namespace
}  // namespace ollindra
