#include "engine/Random.h"

namespace ollindra {

namespace {
std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void RandomSource::Seed(std::uint64_t seed) {
  // xoshiro256** must not start from an all-zero state; SplitMix64 spreads
  // any seed, zero included, over the four words.
  for (auto& word : state_) word = SplitMix64(seed);
}

std::uint64_t RandomSource::Next() {
  const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

std::int32_t RandomSource::Random(std::int32_t n) {
  if (n <= 1) return 0;
  // Lemire's multiply-and-reject: unbiased for every n up to 2^31 - 1.
  const auto range = static_cast<std::uint32_t>(n);
  std::uint64_t m = (Next() >> 32) * range;
  auto low = static_cast<std::uint32_t>(m);
  if (low < range) {
    const std::uint32_t threshold = (0u - range) % range;
    while (low < threshold) {
      m = (Next() >> 32) * range;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<std::int32_t>(m >> 32);
}

}  // namespace ollindra
