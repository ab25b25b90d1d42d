/*
 * Checks RandomSource's integer draws: repeatable for equal seeds, within 0 to n - 1, zero for
 * empty ranges, evenly spread.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Random.h"

namespace ollindra {
namespace {

TEST(RandomTest, SameSeedSameSequence) {
  RandomSource a, b;
  a.Seed(42);
  b.Seed(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Random(1000), b.Random(1000));
}

TEST(RandomTest, StaysInRangeAndCoversIt) {
  RandomSource r;
  r.Seed(7);
  for (int n : {1, 2, 3, 7, 34, 12000, 2147483647}) {
    // Left empty for the largest n, which would need gigabytes.
    std::vector<int> seen(n <= 12000 ? n : 0, 0);
    for (int i = 0; i < 200000; ++i) {
      const int v = r.Random(n);
      // Fatal checks, so an out-of-range v never indexes seen.
      ASSERT_GE(v, 0);
      ASSERT_LT(v, n);
      if (!seen.empty()) seen[v] = 1;
    }
    // At n = 34 each value expects about 5900 hits, at 12000 only about 17.
    if (n <= 34) {
      for (int v = 0; v < n; ++v) EXPECT_EQ(seen[v], 1) << "n=" << n << " v=" << v;
    }
  }
}

TEST(RandomTest, EmptyRangeGivesZero) {
  RandomSource r;
  EXPECT_EQ(r.Random(0), 0);
  EXPECT_EQ(r.Random(-5), 0);
}

TEST(RandomTest, UniformOverThree) {
  // 3 does not divide 2^32: a biased reduction would show here.
  RandomSource r;
  r.Seed(1);
  int counts[3] = {0, 0, 0};
  const int draws = 300000;
  for (int i = 0; i < draws; ++i) ++counts[r.Random(3)];
  // The standard deviation is about 258, so 1500 allows nearly six.
  for (int c : counts) EXPECT_NEAR(c, draws / 3, 1500);
}

}  // namespace
}  // namespace ollindra
