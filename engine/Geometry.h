// The grid laid over the screen and the drawing objects that go with it.
#pragma once

#include "engine/SnowField.h"

namespace ollindra {

// GridCols = 30 - Size (at least 1), GridRows = Round(H * GridCols / W) (1 to
// kMaxGridRows), CellSize = FlakeSize = W div GridCols (at most
// kMaxFlakeSize), W and H read from Display now. Also sizes every grid and
// plane for the new geometry, so no later index falls outside.
void UpGeometry(SnowField& f);

// DisplayGraphics on Display, then FlakeBitmap CellSize x FlakeSize.
void CreateDrawingObjects(SnowField& f);

// A change of Size at run time, with the snow timer stopped: UpGeometry,
// Phase 0, UpAlgorithm, then a new DisplayGraphics and FlakeBitmap.
void ChangeSize(SnowField& f);

}  // namespace ollindra
