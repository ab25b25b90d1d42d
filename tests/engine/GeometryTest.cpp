#include <gtest/gtest.h>

#include "engine/Geometry.h"
#include "engine/Numeric.h"
#include "tests/Rigs.h"

using ollindra::testing::SettingsOf;

namespace ollindra {
namespace {

struct GeometryCase {
  int width, height, size;
  int gridCols, gridRows, cellSize;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.width << "x" << c.height << " size " << c.size; }

class GeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(GeometryTest, FollowsTheRule) {
  const GeometryCase& c = GetParam();
  auto screen = testing::MakeScreen(c.width, c.height);
  SnowField f;
  f.Display = &screen;
  SettingsOf(f).Size = static_cast<std::uint8_t>(c.size);
  UpGeometry(f);
  EXPECT_EQ(f.GridCols, c.gridCols);
  EXPECT_EQ(f.GridRows, c.gridRows);
  EXPECT_EQ(f.CellSize, c.cellSize);
  EXPECT_EQ(f.FlakeSize, f.CellSize);
  // The sprite planes hold indices 0..FlakeSize, the target grids every row
  // and ring slot of the geometry.
  EXPECT_EQ(f.PlaneA.Rows(), f.FlakeSize + 1);
  EXPECT_EQ(f.PlaneA.Cols(), f.FlakeSize + 1);
  EXPECT_EQ(f.TargetX.Rows(), f.GridRows + 1);
  EXPECT_GE(f.TargetX.Cols(), 6 * (f.GridRows / 2) + 1);
  EXPECT_GE(f.TargetX.Cols(), f.GridCols + 1);
  EXPECT_GE(f.TargetX.Cols(), f.GridRows + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, GeometryTest,
    ::testing::Values(
        GeometryCase{1920, 1080, 2, 28, 16, 68},   // 15.75 rounds to 16
        GeometryCase{1600, 1200, 20, 10, 8, 160},  // 7.5 rounds to the even 8
        GeometryCase{1600, 1200, 16, 14, 10, 114}, // 10.5 rounds to the even 10
        GeometryCase{1024, 768, 0, 30, 22, 34},    // 22.5 rounds to the even 22
        GeometryCase{3840, 2160, 20, 10, 6, 384},  // the full 384-pixel sprite, not capped
        GeometryCase{7680, 4320, 20, 10, 6, 768},
        GeometryCase{1080, 1920, 2, 28, 50, 38},   // portrait
        GeometryCase{1080, 2430, 0, 30, 68, 36},   // rings need more than 201 slots
        // Degenerate screens and stored sizes outside the settings' range.
        GeometryCase{1, 1, 0, 30, 30, 0},          // no pixel per cell: FlakeSize 0
        GeometryCase{7680, 1, 0, 30, 1, 256},      // the rule gives 0 rows: one row
        GeometryCase{1, 4320, 0, 30, kMaxGridRows, 0},
        GeometryCase{1920, 1080, 29, 1, 1, 1024},  // one column; sprite capped
        GeometryCase{1920, 1080, 255, 1, 1, 1024}, // 30 - Size below 1: one column
        GeometryCase{800, 600, 25, 5, 4, 160}));   // 3.75 rounds to 4

TEST(GeometryTest, RegrowingKeepsOverlappingEntries) {
  auto big = testing::MakeScreen(1920, 1080);
  SnowField f;
  f.Display = &big;
  SettingsOf(f).Size = 20;
  UpGeometry(f);
  f.PlaneA(3, 4) = 77;
  SettingsOf(f).Size = 2;
  UpGeometry(f);
  EXPECT_EQ(f.PlaneA(3, 4), 77);
}

TEST(RoundEvenTest, TiesGoToEven) {
  EXPECT_EQ(RoundEven(0.5L), 0);
  EXPECT_EQ(RoundEven(1.5L), 2);
  EXPECT_EQ(RoundEven(2.5L), 2);
  EXPECT_EQ(RoundEven(-8.5L), -8);
  EXPECT_EQ(RoundEven(202.5L), 202);
  EXPECT_EQ(RoundEven(15.75L), 16);
  EXPECT_EQ(RoundEven(1e30L), 2147483647);
  EXPECT_EQ(RoundEven(-1e30L), -2147483647 - 1);
  EXPECT_EQ(RoundEven(__builtin_nanl("")), 0);
}

TEST(TrigTest, ArgumentsOfTwoToThe63AndMoreGiveZero) {
  EXPECT_EQ(SinX(9223372036854775808.0L), 0.0L);
  EXPECT_EQ(CosX(-9223372036854775808.0L), 0.0L);
  EXPECT_EQ(SinX(__builtin_infl()), 0.0L);
  EXPECT_EQ(CosX(0.0L), 1.0L);
  EXPECT_NEAR(static_cast<double>(SinX(kHalfPi)), 1.0, 1e-18);
}

}  // namespace
}  // namespace ollindra
