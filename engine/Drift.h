// The slow wander of the sprite's fractal parameters. Each parameter has a
// drift, its change per step, which turns round when the parameter has
// passed 1.5 or dropped below 0, so the parameters wander back and forth
// between about 0 and 1.5. The frame tick's drifting patterns and the
// preview's series move them so.
#pragma once

#include "engine/SnowField.h"

namespace ollindra {

// One step of all three: for ParamA with DriftA, then ParamB with DriftB,
// then ParamC with DriftC, the drift turns round if the parameter is above
// 1.5, and turns round (again) if it is below 0; then each parameter moves
// by its drift. The turns look at the parameters before the move, so a
// parameter overshoots 1.5 (or 0) by one step before it turns.
void DriftParameters(SnowField& f);

// The drifts of a new run, drawn in this order: DriftA = Random(1400) /
// 100000 + 0.004, DriftB = Random(1200) / 100000 + 0.005, DriftC =
// Random(1000) / 100000 + 0.006, in extended precision; so 0.004..0.01799,
// 0.005..0.01699 and 0.006..0.01599. The saver draws them at start-up, the
// preview at the start of every series.
void DrawDriftRates(SnowField& f);

}  // namespace ollindra
