// The flake renderers the program runs: the planes of the straightforward
// renderers (Snowflake.h) for a fraction of the work, by mirroring one
// quadrant and sharing the columns of a large sprite among the cores
// (ColumnSharing.h).
#pragma once

#include "engine/SnowField.h"

namespace ollindra {

// Renders the sprite planes from ParamA..C, Transparent, Color_s and the cursor.
void Snowflake(SnowField& f);
// The preview's white variant: writes Radius, Shade, PlaneA and the scratch.
void SnowflakeMono(SnowField& f);

// The same with a given number of threads, the caller's included (1: the
// caller's alone; more than the machine has is allowed). Snowflake and
// SnowflakeMono choose by the sprite's size and the machine's cores.
void SnowflakeThreads(SnowField& f, int threads);
void SnowflakeMonoThreads(SnowField& f, int threads);

}  // namespace ollindra
