// The placement patterns: where the flakes of the next pattern settle. Also
// the pieces worth seeing on their own: the random pattern choice and the
// intensity behind the ring mask of patterns 11 and 12.
#pragma once

#include <cstdint>

#include "engine/Random.h"
#include "engine/SnowField.h"

namespace ollindra {

// Picks the pattern (at random when Rands_Algorithm is on), resets the
// cursor, Phase and Occupied, and lays out the targets.
void UpAlgorithm(SnowField& f);
// The ring mask of patterns 11 and 12: clears slots by zeroing both targets.
void MaskRingSlots(SnowField& f);

// The pattern a re-layout picks when Rands_Algorithm is on: Random(20) of 10
// or less gives 5 + Random(5), anything else Random(5). Patterns 5..9 come
// with probability 11/20, 0..4 with 9/20; 10, 11 and 12 never.
std::uint8_t RandomPattern(RandomSource& rng);

// The intensity s = Sin(L)^2 that decides whether slot `slot` of ring `ring`
// is masked (s >= 0.5) for the fractal parameters a, b, c. L comes from five
// steps of a quadratic iteration seeded by the slot's angle; an L above pi,
// or not a number, counts as 0.
long double RingMaskShade(long double a, long double b, long double c, int ring, int slot);

// The threshold of RingMaskShade at and above which a slot is masked.
constexpr long double kRingMaskThreshold = 0.5L;

}  // namespace ollindra
