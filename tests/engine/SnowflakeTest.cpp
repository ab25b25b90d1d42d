// The flake generator against its worked examples and edge cases.
//
// These tests also run in the Windows build under Wine, whose long double
// sin, cos and arccosine may differ from glibc's in the last bits: real
// values are compared with a tolerance, the bytes of the worked pixels
// exactly (none of them lies near a rounding boundary).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/FastSnowflake.h"
#include "engine/Numeric.h"
#include "engine/Snowflake.h"
#include "tests/Rigs.h"

using ollindra::testing::SettingsOf;

namespace ollindra {
namespace {

constexpr std::int32_t kSentinel = 777;  // a value no renderer writes
constexpr long double kRealSentinel = -5.0L;

// A field with room for a sprite of side `room` (indices 0..room), every
// plane and scratch grid filled with sentinels, ready to render side F.
SnowField MakeField(int F, int room, long double a, long double b, long double c) {
  SnowField f;
  for (auto* g : {&f.PlaneR, &f.PlaneG, &f.PlaneB, &f.PlaneA}) {
    g->Resize(room + 1, room + 1);
    for (int i = 0; i <= room; ++i)
      for (int j = 0; j <= room; ++j) (*g)(i, j) = kSentinel;
  }
  for (auto* g : {&f.Radius, &f.Shade}) {
    g->Resize(room + 1, room + 1);
    for (int i = 0; i <= room; ++i)
      for (int j = 0; j <= room; ++j) (*g)(i, j) = kRealSentinel;
  }
  f.FlakeSize = F;
  f.ParamA = a;
  f.ParamB = b;
  f.ParamC = c;
  SettingsOf(f).Transparent = 10;
  f.GridRows = 16;
  return f;
}

// The settings of the worked examples: F = 10, every parameter 0.5,
// Transparent 10.
SnowField WorkedField(int room = 10) { return MakeField(10, room, 0.5L, 0.5L, 0.5L); }

struct Pixel {
  int x, y;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const Pixel& p, std::ostream* os) { *os << p.x << "," << p.y; }

// --- Per-pixel values of the worked example ----------------------------------

class SnowflakeWorkedPixelTest : public ::testing::TestWithParam<Pixel> {};

TEST_P(SnowflakeWorkedPixelTest, IterationAndShade) {
  SnowField f = WorkedField();
  const FlakePixel p = IterateFlakePixel(f, GetParam().x, GetParam().y, 10);
  EXPECT_TRUE(p.inside);
  EXPECT_NEAR(static_cast<double>(p.r), 0.4472136, 1e-7);
  EXPECT_NEAR(static_cast<double>(p.t), 1.1071487, 1e-7);
  EXPECT_NEAR(static_cast<double>(f.IterL[5]), 1.2723890, 1e-7);
  EXPECT_NEAR(static_cast<double>(p.s), 0.913565, 1e-6);

  Rgb scheme;
  SettingsOf(f).Color_s = 1;
  ASSERT_TRUE(SchemeColour(f, &scheme));
  EXPECT_EQ(scheme.r, 134);
  EXPECT_EQ(scheme.g, 137);
  EXPECT_EQ(scheme.b, 188);
}

TEST_P(SnowflakeWorkedPixelTest, RenderedPlanes) {
  const auto [x, y] = GetParam();
  struct Case {
    int colour;
    std::int32_t r, g, b;
  };
  for (const Case c : {Case{1, 70, 74, 236}, Case{0, 255, 255, 255}}) {
    SnowField f = WorkedField();
    SettingsOf(f).Color_s = static_cast<std::uint8_t>(c.colour);
    Snowflake(f);
    EXPECT_EQ(f.PlaneA(x, y), 91) << "Color_s " << c.colour;
    EXPECT_EQ(f.PlaneR(x, y), c.r) << "Color_s " << c.colour;
    EXPECT_EQ(f.PlaneG(x, y), c.g) << "Color_s " << c.colour;
    EXPECT_EQ(f.PlaneB(x, y), c.b) << "Color_s " << c.colour;
    EXPECT_NEAR(static_cast<double>(f.Radius(x, y)), 0.4472136, 1e-7);
    EXPECT_NEAR(static_cast<double>(f.Shade(x, y)), 0.913565, 1e-6);
  }

  SnowField mono = WorkedField();
  SnowflakeMono(mono);
  EXPECT_EQ(mono.PlaneA(x, y), 233);
}

// (7, 6) is (3, 4) mirrored about both axes.
INSTANTIATE_TEST_SUITE_P(SnowflakeMirrorPair, SnowflakeWorkedPixelTest, ::testing::Values(Pixel{3, 4}, Pixel{7, 6}));

TEST(SnowflakeTest, TiedChannelsGetNoEmphasis) {
  SnowField f = WorkedField();
  IterateFlakePixel(f, 5, 2, 10);
  SettingsOf(f).Color_s = 6;
  Rgb scheme;
  ASSERT_TRUE(SchemeColour(f, &scheme));
  EXPECT_EQ(scheme.r, 235);
  EXPECT_EQ(scheme.g, 194);
  EXPECT_EQ(scheme.b, 235);

  SnowField g = WorkedField();
  SettingsOf(g).Color_s = 6;
  Snowflake(g);
  EXPECT_EQ(g.PlaneR(5, 2), 235);
  EXPECT_EQ(g.PlaneG(5, 2), 194);
  EXPECT_EQ(g.PlaneB(5, 2), 235);
}

TEST(SnowflakeTest, SchemeThreeColoursTheWholeSpriteByTheCursor) {
  SnowField f = WorkedField();
  SettingsOf(f).Color_s = 3;
  f.CurCol = 3;
  f.CurRow = 2;
  Rgb scheme;
  ASSERT_TRUE(SchemeColour(f, &scheme));
  EXPECT_EQ(scheme.r, 85);
  EXPECT_EQ(scheme.g, 165);
  EXPECT_EQ(scheme.b, 255);

  Snowflake(f);
  int inside = 0;
  for (int x = 0; x <= 10; ++x)
    for (int y = 0; y <= 10; ++y) {
      if (f.Radius(x, y) > 1) continue;
      ++inside;
      EXPECT_EQ(f.PlaneR(x, y), 28) << x << ',' << y;
      EXPECT_EQ(f.PlaneG(x, y), 107) << x << ',' << y;
      EXPECT_EQ(f.PlaneB(x, y), 255) << x << ',' << y;
    }
  EXPECT_GT(inside, 60);
}

TEST(SnowflakeTest, CentreOfAnEvenSideIsInsideButCutToZero) {
  SnowField f = WorkedField();
  const FlakePixel p = IterateFlakePixel(f, 5, 5, 10);
  EXPECT_TRUE(p.inside);
  EXPECT_EQ(p.r, std::sqrt(0.000000001L));
  EXPECT_NEAR(static_cast<double>(p.t), static_cast<double>(kHalfPi), 1e-15);
  EXPECT_NEAR(static_cast<double>(f.IterL[5]), 3.0871, 1e-4);
  EXPECT_EQ(p.s, 0);  // sin^2 = 0.003, below 0.1

  SettingsOf(f).Color_s = 1;
  Snowflake(f);
  EXPECT_EQ(f.PlaneA(5, 5), 0);
  EXPECT_EQ(f.Shade(5, 5), 0);
  // Inside, so the colour is written even though the pixel is transparent.
  EXPECT_NE(f.PlaneR(5, 5), kSentinel);
}

// Outside pixels: alpha 0, Radius written, Shade and colour left as they were.
class SnowflakeOutsidePixelTest : public ::testing::TestWithParam<Pixel> {};

TEST_P(SnowflakeOutsidePixelTest, TransparentAndOtherwiseUntouched) {
  const auto [x, y] = GetParam();
  SnowField f = WorkedField();
  SettingsOf(f).Color_s = 1;
  Snowflake(f);
  EXPECT_GT(f.Radius(x, y), 1);
  EXPECT_EQ(f.PlaneA(x, y), 0);
  EXPECT_EQ(f.Shade(x, y), kRealSentinel);
  EXPECT_EQ(f.PlaneR(x, y), kSentinel);
  EXPECT_EQ(f.PlaneG(x, y), kSentinel);
  EXPECT_EQ(f.PlaneB(x, y), kSentinel);

  SnowField mono = WorkedField();
  SnowflakeMono(mono);
  EXPECT_EQ(mono.PlaneA(x, y), 0);
  EXPECT_EQ(mono.Shade(x, y), kRealSentinel);
}

// (5, 0) and (2, 1) lie exactly on the unit circle; the others are corners
// and the last row and column.
INSTANTIATE_TEST_SUITE_P(SnowflakePixels, SnowflakeOutsidePixelTest,
                         ::testing::Values(Pixel{5, 0}, Pixel{2, 1}, Pixel{0, 0}, Pixel{10, 10}, Pixel{10, 5},
                                           Pixel{5, 10}, Pixel{0, 5}));

TEST(SnowflakeTest, IterationAbovePiIsCutToZero) {
  // For the worked settings pixel (1, 4) ends its iteration at
  // ln(...) = 5.04 > pi, whose sin^2 (0.897) would otherwise be opaque.
  SnowField f = WorkedField();
  const FlakePixel p = IterateFlakePixel(f, 1, 4, 10);
  ASSERT_TRUE(p.inside);
  const long double uncut =
      std::log(f.IterX[5] * f.IterX[5] + f.IterY[5] * f.IterY[5] + 0.00001L);
  EXPECT_GT(uncut, kPi);
  EXPECT_GT(std::sin(uncut) * std::sin(uncut), 0.1L);
  EXPECT_EQ(f.IterL[5], 0);
  EXPECT_EQ(p.s, 0);
  Snowflake(f);
  EXPECT_EQ(f.PlaneA(1, 4), 0);
}

// --- boost and damp ----------------------------------------------------------

struct Sample {
  std::int32_t in, out;
};
void PrintTo(const Sample& s, std::ostream* os) { *os << s.in << " to " << s.out; }

class SnowflakeBoostTest : public ::testing::TestWithParam<Sample> {};
TEST_P(SnowflakeBoostTest, Sample) { EXPECT_EQ(Boost(GetParam().in), GetParam().out); }
INSTANTIATE_TEST_SUITE_P(SnowflakeSamples, SnowflakeBoostTest,
                         ::testing::Values(Sample{1, 68}, Sample{100, 202}, Sample{200, 240}, Sample{255, 255},
                                           Sample{0, 45}));

class SnowflakeDampTest : public ::testing::TestWithParam<Sample> {};
TEST_P(SnowflakeDampTest, Sample) { EXPECT_EQ(Damp(GetParam().in), GetParam().out); }
INSTANTIATE_TEST_SUITE_P(SnowflakeSamples, SnowflakeDampTest,
                         ::testing::Values(Sample{100, 39}, Sample{128, 64}, Sample{200, 157}, Sample{254, 253},
                                           Sample{0, 0}, Sample{255, 255}));

struct EmphasisCase {
  Rgb in, out;
};
void PrintTo(const EmphasisCase& c, std::ostream* os) { *os << c.in.r << "," << c.in.g << "," << c.in.b; }

class SnowflakeEmphasisTest : public ::testing::TestWithParam<EmphasisCase> {};
TEST_P(SnowflakeEmphasisTest, BoostsTheStrictlyDominantChannel) {
  const Rgb got = Emphasise(GetParam().in);
  EXPECT_EQ(got.r, GetParam().out.r);
  EXPECT_EQ(got.g, GetParam().out.g);
  EXPECT_EQ(got.b, GetParam().out.b);
}
INSTANTIATE_TEST_SUITE_P(SnowflakeColours, SnowflakeEmphasisTest,
    ::testing::Values(EmphasisCase{{134, 137, 188}, {70, 74, 236}},     // blue dominates
                      EmphasisCase{{200, 100, 128}, {240, 39, 64}},     // red dominates
                      EmphasisCase{{128, 200, 100}, {64, 240, 39}},     // green dominates
                      EmphasisCase{{235, 194, 235}, {235, 194, 235}},   // red and blue tie
                      EmphasisCase{{255, 255, 255}, {255, 255, 255}},   // all tie
                      EmphasisCase{{0, 1, 0}, {0, 68, 0}}));

// --- Sizes, schemes and what is left alone -----------------------------------

TEST(SnowflakeTest, SideOneIsFullyTransparent) {
  SnowField f = MakeField(1, 1, 0.5L, 0.5L, 0.5L);
  SettingsOf(f).Color_s = 1;
  Snowflake(f);
  for (int x = 0; x <= 1; ++x)
    for (int y = 0; y <= 1; ++y) {
      EXPECT_EQ(f.PlaneA(x, y), 0);
      EXPECT_GT(f.Radius(x, y), 1);
      EXPECT_EQ(f.PlaneR(x, y), kSentinel);
    }
}

// FlakeSize 0 would divide by zero in the mapping and has no sprite to show;
// a negative side has none either. Nothing is written.
class SnowflakeNoSpriteTest : public ::testing::TestWithParam<int> {};
TEST_P(SnowflakeNoSpriteTest, WritesNothing) {
  for (bool mono : {false, true}) {
    SnowField f = MakeField(GetParam(), 2, 0.5L, 0.5L, 0.5L);
    SettingsOf(f).Color_s = 1;
    mono ? SnowflakeMono(f) : Snowflake(f);
    for (int x = 0; x <= 2; ++x)
      for (int y = 0; y <= 2; ++y) {
        EXPECT_EQ(f.PlaneA(x, y), kSentinel);
        EXPECT_EQ(f.PlaneR(x, y), kSentinel);
        EXPECT_EQ(f.Radius(x, y), kRealSentinel);
      }
  }
}
INSTANTIATE_TEST_SUITE_P(SnowflakeSides, SnowflakeNoSpriteTest, ::testing::Values(0, -1, -200));

TEST(SnowflakeTest, UnknownSchemeKeepsTheColourPlanes) {
  SnowField white = WorkedField();
  SettingsOf(white).Color_s = 0;
  Snowflake(white);
  for (int scheme : {11, 12, 255}) {
    SnowField f = WorkedField();
    SettingsOf(f).Color_s = static_cast<std::uint8_t>(scheme);
    Snowflake(f);
    for (int x = 0; x <= 10; ++x)
      for (int y = 0; y <= 10; ++y) {
        EXPECT_EQ(f.PlaneA(x, y), white.PlaneA(x, y));
        EXPECT_EQ(f.PlaneR(x, y), kSentinel);
        EXPECT_EQ(f.PlaneG(x, y), kSentinel);
        EXPECT_EQ(f.PlaneB(x, y), kSentinel);
      }
  }
}

TEST(SnowflakeTest, EntriesAboveTheSideAreUntouched) {
  for (bool mono : {false, true}) {
    SnowField f = WorkedField(/*room=*/20);
    SettingsOf(f).Color_s = 8;
    mono ? SnowflakeMono(f) : Snowflake(f);
    for (int x = 0; x <= 20; ++x)
      for (int y = 0; y <= 20; ++y) {
        if (x <= 10 && y <= 10) {
          EXPECT_NE(f.Radius(x, y), kRealSentinel);
          continue;
        }
        EXPECT_EQ(f.Radius(x, y), kRealSentinel);
        EXPECT_EQ(f.Shade(x, y), kRealSentinel);
        EXPECT_EQ(f.PlaneA(x, y), kSentinel);
        EXPECT_EQ(f.PlaneR(x, y), kSentinel);
        EXPECT_EQ(f.PlaneG(x, y), kSentinel);
        EXPECT_EQ(f.PlaneB(x, y), kSentinel);
      }
  }
}

TEST(SnowflakeTest, MonochromeWritesOnlyAlphaShadeAndRadius) {
  SnowField f = WorkedField();
  SettingsOf(f).Transparent = 3;  // not read by the monochrome variant
  SnowflakeMono(f);
  SnowField coloured = WorkedField();
  Snowflake(coloured);
  for (int x = 0; x <= 10; ++x)
    for (int y = 0; y <= 10; ++y) {
      EXPECT_EQ(f.PlaneR(x, y), kSentinel);
      EXPECT_EQ(f.PlaneG(x, y), kSentinel);
      EXPECT_EQ(f.PlaneB(x, y), kSentinel);
      EXPECT_EQ(f.PlaneA(x, y), RoundEven(255 * coloured.Shade(x, y)) * (coloured.Radius(x, y) <= 1));
    }
}

TEST(SnowflakeTest, PlanesTooSmallForTheSideAreGrown) {
  SnowField f;  // no geometry: every plane empty
  f.FlakeSize = 10;
  f.ParamA = f.ParamB = f.ParamC = 0.5L;
  SettingsOf(f).Transparent = 10;
  SettingsOf(f).Color_s = 1;
  Snowflake(f);
  ASSERT_GE(f.PlaneA.Rows(), 11);
  ASSERT_GE(f.PlaneA.Cols(), 11);
  EXPECT_EQ(f.PlaneA(3, 4), 91);
  EXPECT_EQ(f.PlaneB(3, 4), 236);
}

// Schemes 9 and 10 divide by GridRows; a field without rows takes the row
// angle as 0 instead of dividing by zero.
TEST(SnowflakeTest, SchemesNineAndTenWithoutRows) {
  for (int scheme : {9, 10}) {
    // On row 0 the row angle is 0 for any GridRows, so both fields agree.
    SnowField none = WorkedField(), some = WorkedField();
    SettingsOf(none).Color_s = SettingsOf(some).Color_s = static_cast<std::uint8_t>(scheme);
    none.CurCol = some.CurCol = 4;
    none.GridRows = 0;
    some.GridRows = 16;
    Snowflake(none);
    Snowflake(some);
    for (int x = 0; x <= 10; ++x)
      for (int y = 0; y <= 10; ++y) {
        EXPECT_EQ(none.PlaneR(x, y), some.PlaneR(x, y));
        EXPECT_EQ(none.PlaneG(x, y), some.PlaneG(x, y));
        EXPECT_EQ(none.PlaneB(x, y), some.PlaneB(x, y));
      }

    // On a later row the colour is that of a zero row angle.
    SnowField f = WorkedField();
    SettingsOf(f).Color_s = static_cast<std::uint8_t>(scheme);
    f.CurCol = 4;
    f.CurRow = 2;
    f.GridRows = 0;
    IterateFlakePixel(f, 3, 4, 10);
    Rgb got;
    ASSERT_TRUE(SchemeColour(f, &got));
    const long double P = kThreePi * 4 / (12 + 0.1L);
    auto wave = [](long double a) { return RoundEven(255 * std::fabs(SinX(a))); };
    const Rgb want = scheme == 9 ? Rgb{wave(P + f.IterX[1]), wave(f.IterY[1]), wave(P + f.IterL[1])}
                                 : Rgb{wave(P + f.IterL[1]), wave(f.IterL[2]), wave(P + f.IterL[3])};
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.g, want.g);
    EXPECT_EQ(got.b, want.b);
  }
}

// Every scheme over a spread of sides and parameters stays within its
// ranges: alpha 0..10 x Transparent, colours 0..255, shade 0 or 0.1..1.
TEST(SnowflakeTest, EverySchemeStaysInRange) {
  const long double params[][3] = {{0, 0, 0}, {0.5L, 0.5L, 0.5L}, {1, 1, 1}, {0.13L, 0.87L, 0.42L}, {2, -1, 3}};
  for (int F : {2, 3, 17, 68}) {
    for (const auto& p : params) {
      for (int scheme = 0; scheme <= 10; ++scheme) {
        SnowField f = MakeField(F, F, p[0], p[1], p[2]);
        SettingsOf(f).Color_s = static_cast<std::uint8_t>(scheme);
        SettingsOf(f).Transparent = 7;
        f.CurCol = 5;
        f.CurRow = 3;
        Snowflake(f);
        for (int x = 0; x <= F; ++x)
          for (int y = 0; y <= F; ++y) {
            ASSERT_GE(f.PlaneA(x, y), 0);
            ASSERT_LE(f.PlaneA(x, y), 70);
            if (f.Radius(x, y) > 1) continue;
            const long double s = f.Shade(x, y);
            ASSERT_TRUE(s == 0 || (s >= 0.1L && s <= 1)) << static_cast<double>(s);
            for (std::int32_t c : {f.PlaneR(x, y), f.PlaneG(x, y), f.PlaneB(x, y)}) {
              ASSERT_GE(c, 0) << "scheme " << scheme << " F " << F;
              ASSERT_LE(c, 255) << "scheme " << scheme << " F " << F;
            }
          }
      }
    }
  }
}

// The sprite is mirror-symmetric about both axes (the angle is folded into
// one quadrant). Checked on every pixel of a few sizes.
TEST(SnowflakeTest, MirrorSymmetric) {
  for (int F : {10, 33, 68}) {
    SnowField f = MakeField(F, F, 0.31L, 0.62L, 0.47L);
    SettingsOf(f).Color_s = 2;
    Snowflake(f);
    int differ = 0;
    for (int x = 0; x <= F; ++x)
      for (int y = 0; y <= F; ++y)
        for (const auto [mx, my] : {Pixel{F - x, y}, Pixel{x, F - y}})
          differ += f.PlaneA(x, y) != f.PlaneA(mx, my) || f.PlaneR(x, y) != f.PlaneR(mx, my) ||
                    f.PlaneG(x, y) != f.PlaneG(mx, my) || f.PlaneB(x, y) != f.PlaneB(mx, my);
    EXPECT_EQ(differ, 0) << "F " << F;
  }
}

}  // namespace
}  // namespace ollindra
