// The snow engine's operations over SnowField. Each name is the one the rest
// of the program and the tests use; the comments say who calls what.
#pragma once

#include "engine/SnowField.h"

namespace ollindra {

// --- Geometry and drawing objects (Geometry.cpp, Draw.cpp) -----------------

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

// Phase 0: marks the cell and rebuilds FlakeBitmap from the planes. Every
// phase: draws FlakeBitmap at the cursor's target.
void Draw(SnowField& f);

// --- Flake generator (Snowflake.cpp) --------------------------------------

// Renders the sprite planes from ParamA..C, Transparent, Color_s and the cursor.
void Snowflake(SnowField& f);
// The preview's white variant: writes Radius, Shade, PlaneA and the scratch.
void SnowflakeMono(SnowField& f);

// --- Placement patterns (Patterns.cpp) ------------------------------------

// Picks the pattern (at random when Rands_Algorithm is on), resets the
// cursor, Phase and Occupied, and lays out the targets.
void UpAlgorithm(SnowField& f);
// The ring mask of patterns 11 and 12: clears slots by zeroing both targets.
void MaskRingSlots(SnowField& f);

}  // namespace ollindra
