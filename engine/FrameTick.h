// The frame tick: one call per tick of the snow timer.
//
// Every cell (or unmasked ring slot) of the current pattern gets five
// consecutive ticks, counted by Phase 0..4. In phase 0 the sprite may be
// re-rendered; every phase draws it at the cursor; phase 4 moves the cursor
// on. When the cursor has passed the pattern's last position the tick asks
// the saver window for the next screen (UpScreen).
#pragma once

#include <cstdint>

#include "engine/SnowField.h"

namespace ollindra {

// What the tick needs from whoever runs the field: in the saver, the
// monitor the field snows on.
//
// UpScreen lays out the next pattern (UpAlgorithm, which resets Phase and the
// cursor) and wipes the field's monitor (the saver also stops the snow timer
// when the field leads it). The tick relies on the
// re-layout: after UpScreen the cursor must be back on the first position.
class TickHost {
 public:
  virtual ~TickHost() = default;
  virtual void UpScreen() = 0;
};

// The whole tick: blocks 0..12 tested one after the other against Pattern,
// then Phase steps on (0, 1, 2, 3, 4, 0, ...).
void FrameTick(SnowField& f, TickHost& host);

// New fractal parameters Random(a) / a, Random(b) / b, Random(c) / c (drawn
// in that order), then a re-render of the sprite planes.
void FreshDraw(SnowField& f, std::int32_t a, std::int32_t b, std::int32_t c);

// Lets the three parameters drift by DriftA..C, turning a drift round when
// its parameter has passed 1.5 or dropped below 0, then re-renders.
void DriftStep(SnowField& f);

}  // namespace ollindra
