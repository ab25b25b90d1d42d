// The drawing step of every tick: the sprite composited at the cursor.
#pragma once

#include "engine/SnowField.h"

namespace ollindra {

// Phase 0: marks the cell and rebuilds FlakeBitmap from the planes. Every
// phase: draws FlakeBitmap at the cursor's target.
void Draw(SnowField& f);

}  // namespace ollindra
