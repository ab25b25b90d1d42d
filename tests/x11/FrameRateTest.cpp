// The -fps read-out's arithmetic: steps a second over the last span.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/FrameRate.h"

namespace ollindra {
namespace {

// Steps over spans of at least a second, read on a clock the test sets.
TEST(FrameRate, StepsPerSecondOverTheLastSpan) {
  FrameRateCounter counter(5000000);
  EXPECT_EQ(counter.Text(), "FPS: -");
  for (std::uint64_t t = 5100000; t < 6000000; t += 100000) counter.Step(t);  // 9 steps
  counter.Look(5999999);
  EXPECT_EQ(counter.Text(), "FPS: -");
  counter.Step(6000000);  // ends the first span, and counts in the next
  EXPECT_EQ(counter.Text(), "FPS: 9.0");
  counter.Look(8000000);  // one step in two seconds
  EXPECT_EQ(counter.Text(), "FPS: 0.5");
  counter.Look(9500000);  // a stopped snow reads 0
  EXPECT_EQ(counter.Text(), "FPS: 0.0");
  counter.Look(100);  // a clock that went back starts afresh, never negative
  counter.Step(200);
  counter.Look(1000100);
  EXPECT_EQ(counter.Text(), "FPS: 1.0");
  for (std::uint64_t t = 1000100; t < 1500100; t += 1000) counter.Step(t);  // 500 in half a second
  counter.Look(2000100);
  EXPECT_EQ(counter.Text(), "FPS: 500.0");
}

}  // namespace
}  // namespace ollindra
