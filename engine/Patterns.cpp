#include "engine/Engine.h"
namespace ollindra {
void UpAlgorithm(SnowField&) {}
void Snowflake_0(SnowField&) {}
}  // namespace ollindra
