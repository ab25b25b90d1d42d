// The process-wide pseudo-random generator: Random(n) is a uniform integer
// 0..n-1. One instance lives in SnowField; nothing else keeps random state.
#pragma once

#include <cstdint>

namespace ollindra {

class RandomSource {
 public:
  RandomSource() { Seed(0); }

  // Restarts the sequence; the same seed gives the same sequence everywhere
  // (Linux and Windows builds alike).
  void Seed(std::uint64_t seed);

  // Uniform and unbiased over 0..n-1. Random(0) and below give 0, so a
  // degenerate range (a cell of one pixel has CellSize div 2 = 0) is harmless.
  std::int32_t Random(std::int32_t n);

  // Random(n) / n in extended precision: the draw most formulas use.
  long double Fraction(std::int32_t n) {
    return static_cast<long double>(Random(n)) / static_cast<long double>(n);
  }

 private:
  std::uint64_t Next();
  std::uint64_t state_[4];
};

}  // namespace ollindra
