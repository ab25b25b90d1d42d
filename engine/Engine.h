// The snow engine's operations over SnowField, for code that drives the
// engine as a whole. Each part has its own header; this one only gathers
// them.
#pragma once

#include "engine/Draw.h"           // Draw
#include "engine/FastSnowflake.h"  // Snowflake, SnowflakeMono
#include "engine/Geometry.h"       // UpGeometry, CreateDrawingObjects, ChangeSize
#include "engine/Patterns.h"       // UpAlgorithm, MaskRingSlots
