/*
 * Checks where UpAlgorithm places the targets for patterns 0 to 12, how it picks a pattern at
 * random, and which state it resets. The fixture builds a SnowField with a fixed geometry; LayOut
 * stores a pattern number and runs UpAlgorithm, and the tests then read TargetX and TargetY by row
 * and slot. Expected values are worked out for 1920 x 1080 or taken from an earlier layout, which
 * must be copied first because the next LayOut writes into the same grids. Where random numbers
 * matter, a copy of the generator replays the draws, so their order is fixed too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Patterns.h"
#include "tests/Rigs.h"

using ollindra::testing::SettingsOf;

namespace ollindra {
namespace {

// 1920 x 1080 at Size 2: GridCols 28, GridRows 16, CellSize 68.
class PatternsTest : public ::testing::Test {
 protected:
  // The layouts only read the screen's size: one screen serves every test.
  static void SetUpTestSuite() { screen_ = new sim::MemoryScreen(testing::MakeScreen(1920, 1080)); }
  // The derived parameterized fixtures inherit this pair, so it runs once per suite; the null
  // keeps a freed screen from lingering between suites.
  static void TearDownTestSuite() {
    delete screen_;
    screen_ = nullptr;
  }

  // Display and Size must be set before UpGeometry, which derives the grid from them and sizes the
  // target grids that the tests index. Each test gets its own SnowField, so changed state does not
  // leak into the next one.
  PatternsTest() {
    f_.Display = screen_;
    SettingsOf(f_).Size = 2;
    UpGeometry(f_);
  }

  // May be called several times in one test; targets that the new pattern does not write keep
  // their earlier values. The number is taken as it stands unless Rands_Algorithm is on.
  void LayOut(int algorithm) {
    SettingsOf(f_).Algorithm = static_cast<std::uint8_t>(algorithm);
    UpAlgorithm(f_);
  }

  static sim::MemoryScreen* screen_;
  SnowField f_;
};

sim::MemoryScreen* PatternsTest::screen_ = nullptr;

// The literal positions and loop bounds below depend on these three numbers. If this test fails,
// look at the geometry before the layouts.
TEST_F(PatternsTest, GeometryIsTheOneTheTargetsAssume) {
  EXPECT_EQ(f_.GridCols, 28);
  EXPECT_EQ(f_.GridRows, 16);
  EXPECT_EQ(f_.CellSize, 68);
}

// --- Grid (1, 7, 8) ----------------------------------------------------------

class GridLayoutTest : public PatternsTest, public ::testing::WithParamInterface<int> {};

TEST_P(GridLayoutTest, TargetsAreTheRoundedGridPositions) {
  LayOut(GetParam());
  // The bounds are inclusive because 16 rows and 28 columns of cells have 17 and 29 grid lines.
  // Column 1 lies at 1920 / 28 = 68.57, hence 69.
  for (int r = 0; r <= 16; ++r) {
    EXPECT_EQ(f_.TargetX(r, 0), 0);
    EXPECT_EQ(f_.TargetX(r, 1), 69);     // 68.57
    EXPECT_EQ(f_.TargetX(r, 28), 1920);  // just beyond the screen
  }
  // Rows are 1080 / 16 = 67.5 apart, so odd rows are ties: 67.5 gives 68, 202.5 gives 202 and
  // 337.5 gives 338.
  for (int c = 0; c <= 28; ++c) {
    EXPECT_EQ(f_.TargetY(0, c), 0);
    EXPECT_EQ(f_.TargetY(1, c), 68);
    EXPECT_EQ(f_.TargetY(3, c), 202);  // 202.5 rounds to even
    EXPECT_EQ(f_.TargetY(5, c), 338);
    EXPECT_EQ(f_.TargetY(16, c), 1080);
  }
}

INSTANTIATE_TEST_SUITE_P(Patterns, GridLayoutTest, ::testing::Values(1, 7, 8));

// --- Jittered grid (0) ---------------------------------------------------------

TEST_F(PatternsTest, JitterStaysWithinAQuarterCellBeforeAndAfter) {
  // A quarter of the 68-pixel cell is 17. The offset runs from -17 to 16, so column 1 at 69 may
  // land anywhere from 52 to 85.
  LayOut(0);
  for (int r = 0; r <= 16; ++r) {
    EXPECT_GE(f_.TargetX(r, 1), 52);
    EXPECT_LE(f_.TargetX(r, 1), 85);
  }
}

TEST_F(PatternsTest, JitterDrawsXThenYSlotBySlotRowByRow) {
  LayOut(1);
  const Grid<std::int32_t> gridX = f_.TargetX, gridY = f_.TargetY;
  // Copied after the plain grid and before the jittered one, so it starts at the first jitter
  // draw.
  RandomSource expected = f_.Rng;
  LayOut(0);
  std::set<int> offsets;
  for (int r = 0; r <= 16; ++r)
    for (int c = 0; c <= 28; ++c) {
      // Random(34) gives 0 to 33. The x draw must come before the y draw; swapping them, or
      // walking column by column, would pair the numbers with other slots.
      const int dx = -17 + expected.Random(34);
      const int dy = -17 + expected.Random(34);
      ASSERT_EQ(f_.TargetX(r, c), gridX(r, c) + dx) << r << "," << c;
      ASSERT_EQ(f_.TargetY(r, c), gridY(r, c) + dy) << r << "," << c;
      offsets.insert(dx);
      offsets.insert(dy);
    }
  // 17 x 29 slots make 986 draws, enough to expect both ends of the range to turn up.
  EXPECT_EQ(*offsets.begin(), -17);
  EXPECT_EQ(*offsets.rbegin(), 16);
}

// --- Triangle (2) ----------------------------------------------------------------

struct SlotTarget {
  // The slot to look up, then the pixel position expected there.
  int row, col, x, y;
};

void ExpectTargets(SnowField& f, const std::vector<SlotTarget>& slots) {
  for (const SlotTarget& s : slots) {
    EXPECT_EQ(f.TargetX(s.row, s.col), s.x) << "slot " << s.row << "," << s.col;
    EXPECT_EQ(f.TargetY(s.row, s.col), s.y) << "slot " << s.row << "," << s.col;
  }
}

TEST_F(PatternsTest, TriangleRowsWidenFromTheTip) {
  // Row r has slots 0 to r, centred on 960. The spacing grows as well: row 4 spans 892 to 1028, 34
  // per slot, and row 16 spans 416 to 1504, 68 per slot.
  LayOut(2);
  ExpectTargets(f_, {
                        {0, 0, 960, 0},      // the tip, W div 2
                        {1, 0, 952, 68},     // -8.5 rounds to -8
                        {1, 1, 968, 68},
                        {4, 0, 892, 270},
                        {4, 2, 960, 270},
                        {4, 4, 1028, 270},
                        {16, 0, 416, 1080},
                        {16, 16, 1504, 1080},
                    });
}

TEST_F(PatternsTest, TriangleLeavesTheSlotsBeyondEachRowAlone) {
  // Both are the first slot past their row's end: row 1 stops at slot 1 and row 15 at slot 15.
  f_.TargetX(1, 2) = 4242;
  f_.TargetY(15, 16) = -7;
  LayOut(2);
  EXPECT_EQ(f_.TargetX(1, 2), 4242);
  EXPECT_EQ(f_.TargetY(15, 16), -7);
}

// --- Rings (3, 5, 11, 12) and spiral rings (4, 6) ------------------------------

class RingLayoutTest : public PatternsTest, public ::testing::WithParamInterface<int> {};

// Patterns 11 and 12 with all parameters 0 keep every slot of rings 0 and 1.
TEST_P(RingLayoutTest, RingsCircleTheCentre) {
  // Targets are offset by half a cell from the centre: 960 - 34 = 926 and 540 - 34 = 506. Ring 1
  // has radius 68 and six steps of 60 degrees, so slot 1 lies at 926 + 34 = 960 and 506 + 58.9,
  // rounded to 565.
  LayOut(GetParam());
  ExpectTargets(f_, {
                        {0, 0, 926, 506},
                        {1, 0, 994, 506},
                        {1, 1, 960, 565},
                        {1, 3, 858, 506},
                        {1, 6, 994, 506},  // back on slot 0
                    });
}

INSTANTIATE_TEST_SUITE_P(Patterns, RingLayoutTest, ::testing::Values(3, 5, 11, 12));

class SpiralLayoutTest : public PatternsTest, public ::testing::WithParamInterface<int> {};

TEST_P(SpiralLayoutTest, RingsJoinIntoOneSpiral) {
  // Ring 1 starts 68 from the centre position and ends 136 away (1062 - 926), which is where ring
  // 2 begins. Halfway round, at slot 3, it is already 116 away (926 - 810).
  LayOut(GetParam());
  ExpectTargets(f_, {
                        {0, 0, 926, 506},
                        {1, 0, 994, 506},
                        {1, 3, 810, 506},
                        {1, 6, 1062, 506},
                        {2, 0, 1062, 506},  // where ring 1 ended
                        {2, 6, 742, 506},
                    });
}

INSTANTIATE_TEST_SUITE_P(Patterns, SpiralLayoutTest, ::testing::Values(4, 6));

TEST_F(PatternsTest, OuterRingSlotsReturnToTheirStart) {
  LayOut(3);
  // Ring r has 6r steps, so slot 6r closes the circle. A pixel of tolerance allows for rounding at
  // the two angles.
  for (int r = 1; r <= 8; ++r) {
    EXPECT_NEAR(f_.TargetX(r, 6 * r), f_.TargetX(r, 0), 1) << "ring " << r;
    EXPECT_NEAR(f_.TargetY(r, 6 * r), f_.TargetY(r, 0), 1) << "ring " << r;
  }
  LayOut(4);
  // Stops before ring 8, the outermost at GridRows / 2, because no ring follows it to join.
  for (int r = 1; r < 8; ++r) {
    EXPECT_NEAR(f_.TargetX(r, 6 * r), f_.TargetX(r + 1, 0), 1) << "ring " << r;
    EXPECT_NEAR(f_.TargetY(r, 6 * r), f_.TargetY(r + 1, 0), 1) << "ring " << r;
  }
}

// --- Zig-zag (9) and wave (10) ------------------------------------------------------

TEST_F(PatternsTest, ZigZagStepsAThirdCellDownAndUp) {
  LayOut(1);
  const Grid<std::int32_t> gridX = f_.TargetX, gridY = f_.TargetY;
  LayOut(9);
  // A third of 68 is 22.67, rounded to 23. It is added to the already rounded grid line: row 1,
  // column 1 gives 68 + 23 = 91, whereas rounding the sum 67.5 + 22.67 would give 90.
  const int offsets[4] = {0, 23, 0, -23};
  for (int r = 0; r <= 16; ++r)
    for (int c = 0; c <= 28; ++c) {
      EXPECT_EQ(f_.TargetX(r, c), gridX(r, c)) << r << "," << c;
      EXPECT_EQ(f_.TargetY(r, c), gridY(r, c) + offsets[c % 4]) << r << "," << c;
    }
}

TEST_F(PatternsTest, WaveFlipsFromRowToRow) {
  // Column 3 lies 17 below its grid line in row 0 and 17 above it in row 1, 68 - 17 = 51. Columns
  // 0 and 7 stay on the line.
  LayOut(10);
  ExpectTargets(f_, {
                        {0, 0, 0, 0},
                        {0, 3, 206, 17},
                        {1, 3, 206, 51},
                        {0, 7, 480, 0},
                        {16, 0, 0, 1080},
                    });
}

// --- The ring mask (11, 12) ---------------------------------------------------------

class RingMaskTest : public PatternsTest, public ::testing::WithParamInterface<int> {};

TEST_P(RingMaskTest, ParamsZeroClearTheOddSlotsOfRingTwo) {
  // Pattern 3 gives the same rings without a mask, so it serves as the reference. A masked slot
  // has both coordinates set to 0 instead of being skipped.
  LayOut(3);
  const Grid<std::int32_t> ringX = f_.TargetX, ringY = f_.TargetY;
  LayOut(GetParam());
  for (int r = 0; r <= 1; ++r)
    for (int k = 0; k <= 6 * r; ++k) {
      EXPECT_EQ(f_.TargetX(r, k), ringX(r, k));
      EXPECT_EQ(f_.TargetY(r, k), ringY(r, k));
    }
  for (int k = 0; k <= 12; ++k) {
    const bool cleared = k % 2 == 1;
    EXPECT_EQ(f_.TargetX(2, k), cleared ? 0 : ringX(2, k)) << "slot " << k;
    EXPECT_EQ(f_.TargetY(2, k), cleared ? 0 : ringY(2, k)) << "slot " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Patterns, RingMaskTest, ::testing::Values(11, 12));

TEST(PatternsMaskShadeTest, RingTwoAtParamsZero) {
  for (int k = 0; k <= 12; ++k) {
    // Arguments are the three parameters, the ring and the slot. A slot is masked when its shade
    // reaches kRingMaskThreshold, so the odd slots here are the ones cleared in the layout test
    // above.
    const long double s = RingMaskShade(0, 0, 0, 2, k);
    if (k % 2 == 1)
      EXPECT_NEAR(static_cast<double>(s), 0.988, 0.001) << "slot " << k;
    else
      EXPECT_EQ(s, 0.0L) << "slot " << k;  // L above pi counts as 0
  }
}

TEST(PatternsMaskShadeTest, RepeatsThreeTimesAroundARing) {
  // |Cos| and |Sin| of an angle that advances by pi every 2r slots.
  for (int r = 1; r <= 5; ++r)
    for (int k = 0; k < 2 * r; ++k) {
      // Compares the decision, not the shade, since the shifted angle may round differently. For r
      // = 2, slots 0 to 3 must agree with slots 4 to 7.
      const bool masked = RingMaskShade(0.3L, 0.4L, 0.2L, r, k) >= kRingMaskThreshold;
      EXPECT_EQ(RingMaskShade(0.3L, 0.4L, 0.2L, r, k + 2 * r) >= kRingMaskThreshold, masked);
    }
}

TEST_F(PatternsTest, MaskReadsTheParametersOfTheLastSprite) {
  // Nonzero values show that the layout passes the field's current parameters to the mask; they
  // must be set before LayOut(11).
  f_.ParamA = 0.5L;
  f_.ParamB = 0.5L;
  f_.ParamC = 0.5L;
  LayOut(3);
  const Grid<std::int32_t> ringX = f_.TargetX;
  LayOut(11);
  for (int r = 0; r <= 8; ++r)
    for (int k = 0; k <= 6 * r; ++k) {
      const bool masked = RingMaskShade(0.5L, 0.5L, 0.5L, r, k) >= kRingMaskThreshold;
      EXPECT_EQ(f_.TargetX(r, k), masked ? 0 : ringX(r, k)) << r << "," << k;
    }
}

// --- Pattern choice, reset, drifts ----------------------------------------------------

TEST(PatternsRandomChoiceTest, FollowsTheDrawnNumbers) {
  RandomSource rng, expected;
  rng.Seed(11);
  expected.Seed(11);
  for (int i = 0; i < 200; ++i) {
    // The first draw picks the group and the second the member: 0 to 10, 11 of 20 values, lead to
    // patterns 5 to 9, the rest to 0 to 4.
    const int pick = expected.Random(20);
    const int pattern = pick <= 10 ? 5 + expected.Random(5) : expected.Random(5);
    ASSERT_EQ(RandomPattern(rng), pattern);
  }
}

TEST_F(PatternsTest, RandomChoiceNeverGivesTenToTwelveAndStoresTheNumber) {
  SettingsOf(f_).Rands_Algorithm = true;
  std::vector<int> seen(256, 0);
  for (int i = 0; i < 2000; ++i) {
    // Set again each round, so that a pattern taken from the setting instead of the draw would
    // show up as 12.
    SettingsOf(f_).Algorithm = 12;
    // Taken before the call because the choice comes first; a jittered layout then draws further
    // numbers from Rng.
    RandomSource expected = f_.Rng;
    UpAlgorithm(f_);
    ASSERT_EQ(f_.Pattern, RandomPattern(expected));
    ++seen[f_.Pattern];
  }
  // About 220 hits are expected for each of 5 to 9 and 180 for each of 0 to 4, so 100 leaves ample
  // room for chance.
  for (int p = 0; p <= 9; ++p) EXPECT_GT(seen[p], 100) << "pattern " << p;
  int fiveToNine = 0;
  for (int p = 5; p <= 9; ++p) fiveToNine += seen[p];
  EXPECT_NEAR(fiveToNine, 1100, 110);  // 11/20 of the draws
  for (int p = 10; p < 256; ++p) EXPECT_EQ(seen[p], 0) << "pattern " << p;
}

TEST_F(PatternsTest, ResetClearsCursorPhaseAndOccupancy) {
  for (int r = 0; r <= 16; ++r)
    for (int c = 0; c <= 28; ++c) f_.Occupied(r, c) = 1;
  f_.Phase = 3;
  f_.CurCol = 5;
  f_.CurRow = 7;
  LayOut(1);
  EXPECT_EQ(f_.Phase, 0);
  EXPECT_EQ(f_.CurCol, 0);
  EXPECT_EQ(f_.CurRow, 0);
  for (int r = 0; r <= 16; ++r)
    for (int c = 0; c <= 28; ++c) ASSERT_EQ(f_.Occupied(r, c), 0);
}

TEST_F(PatternsTest, PatternEightDrawsNewDriftsFirst) {
  RandomSource expected = f_.Rng;
  LayOut(8);
  // Exact comparison works because the same long double expression is evaluated on the same draw.
  // DriftA ranges from 0.004 to 0.1039; the order A, B, C matters, as each draw has its own bound.
  EXPECT_EQ(f_.DriftA, expected.Random(1000) / 10000.0L + 0.004L);
  EXPECT_EQ(f_.DriftB, expected.Random(1200) / 12000.0L + 0.006L);
  EXPECT_EQ(f_.DriftC, expected.Random(1400) / 14000.0L + 0.008L);
  EXPECT_EQ(f_.Rng.Random(1 << 30), expected.Random(1 << 30));  // nothing else drawn
}

TEST_F(PatternsTest, OnlyPatternEightTouchesTheDrifts) {
  for (int p : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12}) {
    // All three values lie outside what pattern 8 can draw, 0.004 to about 0.108, so a redraw
    // could not go unnoticed.
    f_.DriftA = 0.25L;
    f_.DriftB = -0.5L;
    f_.DriftC = 0.75L;
    LayOut(p);
    EXPECT_EQ(f_.DriftA, 0.25L) << "pattern " << p;
    EXPECT_EQ(f_.DriftB, -0.5L) << "pattern " << p;
    EXPECT_EQ(f_.DriftC, 0.75L) << "pattern " << p;
  }
}

class UnknownPatternTest : public PatternsTest, public ::testing::WithParamInterface<int> {};

TEST_P(UnknownPatternTest, ResetsButWritesNoTarget) {
  // Fills the whole grids, including slots beyond the pattern area, with values that depend on the
  // position, so a stray write or a shifted copy shows.
  for (int r = 0; r < f_.TargetX.Rows(); ++r)
    for (int c = 0; c < f_.TargetX.Cols(); ++c) {
      f_.TargetX(r, c) = 1000 + c;
      f_.TargetY(r, c) = 2000 + r;
      f_.Occupied(r, c) = 1;
    }
  f_.Phase = 2;
  f_.CurCol = 3;
  f_.CurRow = 4;
  LayOut(GetParam());
  EXPECT_EQ(f_.Pattern, GetParam());
  EXPECT_EQ(f_.Phase, 0);
  EXPECT_EQ(f_.CurCol, 0);
  EXPECT_EQ(f_.CurRow, 0);
  EXPECT_EQ(f_.Occupied(16, 28), 0);
  for (int r = 0; r < f_.TargetX.Rows(); ++r)
    for (int c = 0; c < f_.TargetX.Cols(); ++c) {
      ASSERT_EQ(f_.TargetX(r, c), 1000 + c);
      ASSERT_EQ(f_.TargetY(r, c), 2000 + r);
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, UnknownPatternTest, ::testing::Values(13, 100, 255));

TEST(PatternsWithoutScreenTest, ResetOnly) {
  SnowField f;
  UpGeometry(f);  // no screen: the least geometry
  // UpGeometry has to run first so that this slot exists. Pattern 1 would put 0 here, so a
  // surviving 5 shows that no layout ran although Phase was reset.
  f.TargetX(0, 0) = 5;
  f.Phase = 3;
  SettingsOf(f).Algorithm = 1;
  UpAlgorithm(f);
  EXPECT_EQ(f.Phase, 0);
  EXPECT_EQ(f.TargetX(0, 0), 5);
}

}  // namespace
}  // namespace ollindra
