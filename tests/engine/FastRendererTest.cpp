// The fast renderers (Snowflake, SnowflakeMono) against the straightforward
// ones (SnowflakeReference, SnowflakeMonoReference): the same alpha and
// colour bytes and the same Radius to the last bit at every pixel, the same
// Shade to the last bit wherever the pixel's coordinates mirror exactly (and
// within 1e-15 where a coordinate and its mirror differ in the last bit), the
// same scratch values, and nothing else touched, for every scheme, with and
// without worker threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/FastSnowflake.h"
#include "engine/FlakeCore.h"
#include "engine/Snowflake.h"
#include "engine/WorkerPool.h"
#include "tests/Rigs.h"

using ollindra::testing::SettingsOf;

namespace ollindra {
namespace {

// ASan slows the engine's own arithmetic (not the maths library) a few times;
// the largest side then runs a subset of the schemes.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The 80 value bits of an extended number (the rest of its storage is
// padding).
bool SameBits(long double a, long double b) {
  static_assert(std::numeric_limits<long double>::digits == 64, "80-bit extended expected");
  return std::memcmp(&a, &b, 10) == 0;
}

struct Params {
  long double a, b, c;
};

// The worked example's parameters, an ordinary draw, the far end of the drift
// range, and a set whose iteration runs far out (huge or NaN values, cut
// logarithms, sines of huge arguments).
constexpr Params kParams[] = {{0.5L, 0.5L, 0.5L}, {0.13L, 0.87L, 0.42L}, {1.2L, 0.3L, 1.45L}, {2, -1, 3}};

// A field of side F with room `room` (indices 0..room), every plane and
// scratch entry filled with values no renderer writes, different at every
// pixel, so an entry left alone by one renderer and written by the other
// shows. Cursor (5, 3) on 16 rows.
SnowField MakeField(int F, int room, const Params& p, int scheme, int transparent) {
  SnowField f;
  for (auto* g : {&f.PlaneR, &f.PlaneG, &f.PlaneB, &f.PlaneA}) {
    g->Resize(room + 1, room + 1);
    for (int i = 0; i <= room; ++i)
      for (int j = 0; j <= room; ++j) (*g)(i, j) = 1000 + 7 * i + 13 * j;
  }
  for (auto* g : {&f.Radius, &f.Shade}) {
    g->Resize(room + 1, room + 1);
    for (int i = 0; i <= room; ++i)
      for (int j = 0; j <= room; ++j) (*g)(i, j) = -1 - i - 0.001L * j;
  }
  for (int k = 0; k <= 50; ++k) f.IterX[k] = f.IterY[k] = f.IterL[k] = -100 - k;
  f.FlakeSize = F;
  f.ParamA = p.a;
  f.ParamB = p.b;
  f.ParamC = p.c;
  SettingsOf(f).Color_s = static_cast<std::uint8_t>(scheme);
  SettingsOf(f).Transparent = static_cast<std::uint8_t>(transparent);
  f.CurCol = 5;
  f.CurRow = 3;
  f.GridRows = 16;
  return f;
}

// Whether index i of a side F mirrors exactly. Entries beyond F do not
// count: they may hold what an earlier, larger sprite left.
bool HeldExactly(int i, int F) { return F > 0 && i <= F && flake::MirrorsExactly(i, F); }

// The pixels (of the room's whole square) where the two fields differ in any
// plane or Radius, or in Shade: to the last bit where both coordinates mirror
// exactly; elsewhere the fast renderer takes its mirror image's shade, whose
// iteration differs in the last bits, so Shade may differ there in its last
// bits, by 1e-15 at the most. `exactSide` is the side whose exact mirrors are
// held to the last bit: the field's own, or 0 for fields that rendered other
// sides before (outside the disc Shade keeps an earlier sprite's value). The
// first few are described in *where.
int DifferingPixels(const SnowField& a, const SnowField& b, std::string* where, int exactSide) {
  int differ = 0;
  std::ostringstream out;
  const int rows = a.PlaneA.Rows();
  const int F = exactSide;
  for (int x = 0; x < rows; ++x)
    for (int y = 0; y < rows; ++y) {
      const long double sa = a.Shade(x, y), sb = b.Shade(x, y);
      const bool shadeSame = HeldExactly(x, F) && HeldExactly(y, F)
                                 ? SameBits(sa, sb)
                                 : (sa == 0) == (sb == 0) && std::fabs(sa - sb) <= 1e-15L;
      const bool same = a.PlaneA(x, y) == b.PlaneA(x, y) && a.PlaneR(x, y) == b.PlaneR(x, y) &&
                        a.PlaneG(x, y) == b.PlaneG(x, y) && a.PlaneB(x, y) == b.PlaneB(x, y) &&
                        SameBits(a.Radius(x, y), b.Radius(x, y)) && shadeSame;
      if (same) continue;
      if (++differ <= 3) out << " (" << x << ", " << y << ")";
    }
  if (where) *where = out.str();
  return differ;
}

// Scratch entries 0..50 bit for bit: 0..5 are the last inside pixel's, the
// rest untouched.
int DifferingScratch(const SnowField& a, const SnowField& b) {
  int differ = 0;
  for (int k = 0; k <= 50; ++k)
    differ += !SameBits(a.IterX[k], b.IterX[k]) + !SameBits(a.IterY[k], b.IterY[k]) +
              !SameBits(a.IterL[k], b.IterL[k]);
  return differ;
}

// What the fast renderer is asked for: SnowflakeThreads with that many
// threads, or Snowflake's own choice for 0; monochrome or coloured.
struct Variant {
  int threads;
  bool mono;
};

void RenderFast(SnowField& f, Variant v) {
  if (v.mono)
    v.threads > 0 ? SnowflakeMonoThreads(f, v.threads) : SnowflakeMono(f);
  else
    v.threads > 0 ? SnowflakeThreads(f, v.threads) : Snowflake(f);
}

// Renders `make()` with the reference renderer once and with each variant of
// the fast one, and expects every pair equal; returns the most pixels any
// variant got wrong.
template <class Make>
int CompareWithReference(Make make, bool mono, std::initializer_list<int> threads, const std::string& label) {
  SnowField reference = make();
  mono ? SnowflakeMonoReference(reference) : SnowflakeReference(reference);
  int worst = 0;
  for (int t : threads) {
    SnowField fast = make();
    RenderFast(fast, {t, mono});
    std::string where;
    const int differ = DifferingPixels(reference, fast, &where, fast.FlakeSize);
    EXPECT_EQ(differ, 0) << label << " threads " << t << ", first at" << where;
    EXPECT_EQ(DifferingScratch(reference, fast), 0) << label << " threads " << t;
    worst = std::max(worst, differ);
  }
  return worst;
}

std::string Label(int F, int scheme, int p, int transparent) {
  std::ostringstream s;
  s << "F " << F << " Color_s " << scheme << " params " << p << " Transparent " << transparent;
  return s.str();
}

// --- Every side, every scheme ------------------------------------------------

class FastRendererSideTest : public ::testing::TestWithParam<int> {};

// Every scheme (11 is none: the colour planes keep what they held), with
// the machine's own choice of threads, one thread and three. The large sides
// take fewer parameter sets; under ASan the largest takes fewer schemes too.
TEST_P(FastRendererSideTest, MatchesTheReferenceForEveryScheme) {
  const int F = GetParam();
  int paramSets = static_cast<int>(std::size(kParams));
  if (F >= 160) paramSets = kSanitized ? 1 : 2;
  if (F >= 384) paramSets = 1;
  for (int i = 0; i < paramSets; ++i) {
    const int p = i == 0 ? 0 : static_cast<int>(std::size(kParams)) - i;
    for (int scheme = 0; scheme <= 11; ++scheme) {
      if (F >= 384 && kSanitized && scheme != 0 && scheme != 1 && scheme != 10 && scheme != 11) continue;
      const int transparent = 1 + (scheme + p) % 10;
      const auto make = [&] { return MakeField(F, F + 2, kParams[p], scheme, transparent); };
      CompareWithReference(make, false, {0, 1, 3}, Label(F, scheme, p, transparent));
    }
  }
}

TEST_P(FastRendererSideTest, MonochromeMatchesTheReference) {
  const int F = GetParam();
  int paramSets = static_cast<int>(std::size(kParams));
  if (F >= 160) paramSets = F >= 384 && kSanitized ? 1 : 2;
  for (int p = 0; p < paramSets; ++p) {
    const auto make = [&] { return MakeField(F, F + 1, kParams[p], /*scheme=*/1, /*transparent=*/4); };
    CompareWithReference(make, true, {0, 1, 2}, Label(F, 1, p, 4) + " mono");
  }
}

INSTANTIATE_TEST_SUITE_P(Sides, FastRendererSideTest, ::testing::Values(1, 2, 3, 10, 34, 68, 160, 384));

// --- Settings that change only a few values ----------------------------------

TEST(FastRendererTest, EveryOpacity) {
  for (int transparent = 1; transparent <= 10; ++transparent) {
    const auto make = [&] { return MakeField(68, 68, kParams[1], 1, transparent); };
    CompareWithReference(make, false, {0}, Label(68, 1, 1, transparent));
  }
}

// Schemes 3, 9 and 10 read the cursor: scheme 3 colours the whole sprite by
// it, 9 and 10 mix its angles into every pixel; a layout without rows takes
// the row angle as 0.
TEST(FastRendererTest, CursorSchemes) {
  struct Cursor {
    int col, row, gridRows;
  };
  const Cursor cursors[] = {{0, 0, 16}, {3, 2, 16}, {27, 16, 16}, {4, 2, 0}, {53, 8, 17}, {1, 1, 1}};
  for (int scheme : {3, 9, 10}) {
    for (const Cursor& c : cursors) {
      const auto make = [&] {
        SnowField f = MakeField(68, 68, kParams[0], scheme, 10);
        f.CurCol = c.col;
        f.CurRow = c.row;
        f.GridRows = c.gridRows;
        return f;
      };
      std::ostringstream label;
      label << Label(68, scheme, 0, 10) << " cursor " << c.col << ',' << c.row << " of " << c.gridRows;
      CompareWithReference(make, false, {0}, label.str());
    }
  }
}

// A field that renders one side after another (a change of size) keeps
// matching; entries above the current side stay as the larger sprite left
// them in both.
TEST(FastRendererTest, SuccessiveSides) {
  SnowField reference = MakeField(160, 160, kParams[1], 2, 10);
  SnowField fast = MakeField(160, 160, kParams[1], 2, 10);
  for (int F : {160, 10, 68, 1, 34, 159, 3}) {
    reference.FlakeSize = fast.FlakeSize = F;
    SnowflakeReference(reference);
    Snowflake(fast);
    std::string where;
    EXPECT_EQ(DifferingPixels(reference, fast, &where, 0), 0) << "F " << F << ", first at" << where;
    EXPECT_EQ(DifferingScratch(reference, fast), 0) << "F " << F;
  }
}

// Planes smaller than the side are grown by both renderers alike.
TEST(FastRendererTest, GrowsPlanesLikeTheReference) {
  SnowField reference, fast;
  for (SnowField* f : {&reference, &fast}) {
    f->FlakeSize = 68;
    f->ParamA = f->ParamB = f->ParamC = 0.5L;
    SettingsOf(*f).Transparent = 10;
    SettingsOf(*f).Color_s = 8;
  }
  SnowflakeReference(reference);
  Snowflake(fast);
  ASSERT_EQ(fast.PlaneA.Rows(), reference.PlaneA.Rows());
  EXPECT_EQ(DifferingPixels(reference, fast, nullptr, fast.FlakeSize), 0);
}

// No sprite (side 0 or less) writes nothing, as in the reference.
TEST(FastRendererTest, NoSpriteWritesNothing) {
  for (int F : {0, -1}) {
    const SnowField untouched = MakeField(F, 4, kParams[0], 1, 10);
    SnowField fast = MakeField(F, 4, kParams[0], 1, 10);
    Snowflake(fast);
    SnowflakeMono(fast);
    EXPECT_EQ(DifferingPixels(untouched, fast, nullptr, 0), 0) << "F " << F;
    EXPECT_EQ(DifferingScratch(untouched, fast), 0) << "F " << F;
  }
}

// --- Pieces ------------------------------------------------------------------

// What lets a pixel whose coordinate differs from its mirror in the last bit
// take its mirror image's values: the two lie on the same side of the unit
// circle, for every such pixel of every side real screens give, and of some
// larger ones up to the largest.
TEST(FastRendererTest, InexactMirrorsLieOnTheSameSideOfTheCircle) {
  std::vector<int> sides;
  for (int F = 1; F <= 420; ++F) sides.push_back(F);
  for (int F : {511, 512, 777, 1000, kMaxFlakeSize - 1, kMaxFlakeSize}) sides.push_back(F);
  for (int F : sides) {
    for (int i = 0; i <= F; ++i) {
      if (flake::MirrorsExactly(i, F)) continue;
      const long double a = flake::SpriteCoord(i, F), b = flake::SpriteCoord(F - i, F);
      for (int j = 0; j <= F; ++j) {
        const long double c = flake::SpriteCoord(j, F);
        ASSERT_EQ(flake::PixelRadius(a, c) <= 1, flake::PixelRadius(b, c) <= 1) << "F " << F << " i " << i << " j " << j;
        ASSERT_EQ(flake::PixelRadius(c, a) <= 1, flake::PixelRadius(c, b) <= 1) << "F " << F << " i " << i << " j " << j;
      }
    }
  }
}

// The fast rounding gives RoundEven's value everywhere: ties to even,
// saturation at both ends of the 32-bit range, NaN to 0.
TEST(FastRendererTest, RoundNearIsRoundEven) {
  const long double inf = std::numeric_limits<long double>::infinity();
  const long double cases[] = {0.0L, -0.0L, 0.5L, 1.5L, 2.5L, -0.5L, -1.5L, -2.5L, 0.49999999999999999L,
                               254.5L, 255.5L, 100.4999L, 91.35L, 1e-30L, -1e-30L,
                               2147483646.5L, 2147483647.0L, 2147483647.4L, 2147483647.5L, 2147483648.0L,
                               2147483648.5L, 4294967296.0L, 1e30L, -2147483647.5L, -2147483648.0L,
                               -2147483648.4L, -2147483648.5L, -2147483649.0L, -1e30L, inf, -inf,
                               std::numeric_limits<long double>::quiet_NaN()};
  for (long double x : cases)
    EXPECT_EQ(flake::RoundNear(x), RoundEven(x)) << static_cast<double>(x);
}

// A thread that joins a job runs in the caller's floating-point environment
// (here: rounding downward, which changes 1/3 in extended). The caller holds
// its own share until a thread has joined.
TEST(WorkerPoolTest, ThreadsRunInTheCallersEnvironment) {
  WorkerPool pool(2);
  if (pool.Participants() < 2) GTEST_SKIP() << "no thread could be started";
  struct Context {
    std::atomic<int> joined{0};
    long double third[3] = {0, 0, 0};
    bool ran[3] = {false, false, false};
  } context;
  auto job = [](void* p, int participant) {
    auto& c = *static_cast<Context*>(p);
    if (participant == 0) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (c.joined.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    } else {
      c.joined.fetch_add(1);
    }
    volatile long double one = 1, three = 3;
    c.third[participant] = one / three;
    c.ran[participant] = true;
  };

  ASSERT_EQ(std::fesetround(FE_DOWNWARD), 0);
  volatile long double one = 1, three = 3;
  const long double downward = one / three;
  pool.Run(job, &context);
  pool.Quiesce();
  std::fesetround(FE_TONEAREST);
  const long double nearest = one / three;
  ASSERT_NE(downward, nearest);

  ASSERT_GT(context.joined.load(), 0);
  for (int i = 0; i < pool.Participants(); ++i) {
    if (context.ran[i]) {
      EXPECT_TRUE(SameBits(context.third[i], downward)) << "participant " << i;
    }
  }
}

// Work handed out by a shared counter is done exactly once, job after job,
// whoever joins; after Quiesce no thread is left inside a job.
TEST(WorkerPoolTest, EveryPieceOnceWhoeverJoins) {
  WorkerPool pool(3);
  struct Context {
    std::atomic<int> next{0};
    std::atomic<int> inside{0};
    std::vector<std::atomic<int>> done;
    explicit Context(int n) : done(static_cast<std::size_t>(n)) {}
  };
  constexpr int kPieces = 257;
  for (int run = 0; run < 50; ++run) {
    Context context(kPieces);
    pool.Run(
        [](void* p, int) {
          auto& c = *static_cast<Context*>(p);
          c.inside.fetch_add(1);
          for (int i; (i = c.next.fetch_add(1)) < kPieces;) c.done[static_cast<std::size_t>(i)].fetch_add(1);
          c.inside.fetch_sub(1);
        },
        &context);
    pool.Quiesce();
    EXPECT_EQ(context.inside.load(), 0) << "run " << run;
    for (int i = 0; i < kPieces; ++i)
      ASSERT_EQ(context.done[static_cast<std::size_t>(i)].load(), 1) << "run " << run << " piece " << i;
  }
}

// A worker parked in the middle of its share does not hold the caller up:
// Run returns once the caller's own call has, and the worker finishes later.
TEST(WorkerPoolTest, RunDoesNotWaitForAParkedThread) {
  WorkerPool pool(1);
  if (pool.Participants() < 2) GTEST_SKIP() << "no thread could be started";
  struct Context {
    std::atomic<bool> joined{false}, release{false}, finished{false};
  } context;
  pool.Run(
      [](void* p, int participant) {
        auto& c = *static_cast<Context*>(p);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        if (participant == 0) {
          // Until the worker is inside the job.
          while (!c.joined.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
          return;
        }
        c.joined.store(true);
        while (!c.release.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        c.finished.store(true);
      },
      &context);
  ASSERT_TRUE(context.joined.load());
  EXPECT_FALSE(context.finished.load());  // Run came back with the worker still inside
  context.release.store(true);
  pool.Quiesce();
  EXPECT_TRUE(context.finished.load());
}

TEST(WorkerPoolTest, WithoutWorkersTheCallerRunsAlone) {
  WorkerPool pool(0);
  EXPECT_EQ(pool.Participants(), 1);
  int runs = 0;
  pool.Run([](void* p, int participant) { *static_cast<int*>(p) += 1 + participant; }, &runs);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace ollindra
